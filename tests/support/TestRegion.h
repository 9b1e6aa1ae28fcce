#pragma once

namespace vellaro::test {

// Tests run as on a machine in the United States, whatever the locale of the machine, unless
// a test chooses another region.
void useTestRegion();

}  // namespace vellaro::test
