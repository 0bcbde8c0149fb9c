/*
 * Shares one caller-owned session by keeping its address, not a copy.
 */
#include "bench_session.h"

namespace bench {

namespace {
const glasslate::Session* session = nullptr;
}  // namespace

void SetSession(const glasslate::Session& s) { session = &s; }

// Requires an earlier SetSession, since the pointer starts null.
const glasslate::Session& Session() { return *session; }

}  // namespace bench
