#pragma once

namespace vellaro {
class ScrollView;
namespace test {

// Waits until the dial neither drags nor decelerates and its offset has stayed put for a while
// (a loaded machine draws scroll animations late). False when it never came to rest.
bool waitUntilDialStill(ScrollView& dial);

}  // namespace test
}  // namespace vellaro
