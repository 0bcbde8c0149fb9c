// The numbers of glasslate.exe's own resources, shared by the resource
// script (data/windows/glasslate.rc.in) and the code that loads them: plain
// macros, as the resource compiler reads no C++.
#pragma once

// The program's icon. The lowest number, so it is the first icon group and
// the one Explorer shows for the file.
#define GLASSLATE_ICON_ID 1
