#pragma once

#include <QString>

namespace vellaro::test {

// Runs the current test again in a child process whose font configuration rejects the family,
// as on a machine without those fonts, and checks that it passed there. Gives true inside that
// child, where the test goes on with its body, and false in the parent once the child is done.
bool inRunWithoutFontFamily(const QString& family);

}  // namespace vellaro::test
