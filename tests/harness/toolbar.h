// Where a user clicks the toolbar's controls, in client coordinates: the
// laid-out rectangles of the toolbar strip (606 x 17 at the top).
#pragma once

namespace e2e {

struct Spot {
  int x, y;
};

namespace toolbar {
constexpr int kHeight = 17;
// Buttons and entry fields: their middle.
constexpr Spot kExit{16, 8};     // Button1, 0,0 33x17
constexpr Spot kEdit1{104, 8};   // 88,0 33x20
constexpr Spot kEdit2{424, 8};   // 408,0 33x20
constexpr Spot kClear{464, 8};   // Button2, 448,0 33x17
// Radio buttons: on the indicator at their left end.
constexpr Spot kLine{134, 8};    // RadioButton1, 128,0
constexpr Spot kCircle{174, 8};  // RadioButton2, 168,0
constexpr Spot kAngle{222, 8};   // RadioButton3, 216,0
constexpr Spot kMesure{278, 8};  // RadioButton4, 272,0
constexpr Spot kArc{334, 8};     // RadioButton5, 328,0
// Colour panels, 17 x 17: Panel1 shows the drawing colour, Panel2..7 pick it.
constexpr Spot kPanel1{488, 8};
constexpr Spot kPanelBlack{512, 8};
constexpr Spot kPanelFuchsia{528, 8};
constexpr Spot kPanelLime{544, 8};
constexpr Spot kPanelAqua{560, 8};
constexpr Spot kPanelYellow{576, 8};
constexpr Spot kPanelWhite{592, 8};
// A bare spot of the strip (between Button1 and Label1).
constexpr Spot kBare{48, 8};
}  // namespace toolbar

}  // namespace e2e
