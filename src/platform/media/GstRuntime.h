#pragma once

#include <QString>

typedef struct _GstCaps GstCaps;

namespace vellaro::gst {

// Initialises GStreamer once for the process; false when it cannot be.
bool ensureInitialized();

// Whether the installed elements can take a stream of these caps apart or decode it.
bool canHandle(const GstCaps* caps);

// The HTTP user agent of every request the media layer makes.
QString userAgent();

}  // namespace vellaro::gst
