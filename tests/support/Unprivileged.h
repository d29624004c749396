// Tests of refusals that only an unprivileged user meets: root may write into any folder.
#pragma once

namespace vm::test {

// Called first in such a test, whose body runs only when it answers true. Not root: true. As
// root (as CI runs), the same test runs again in a copy of this program under setpriv as uid and
// gid 65534, with a temporary folder of that user as $TMPDIR; this test takes over the copy's
// outcome and the answer is false. When no copy can run (no setpriv, no right to change user, or
// a program that user cannot reach), the test is skipped.
bool RunsAsUnprivilegedUser();

}  // namespace vm::test
