#pragma once

typedef struct _GstElement GstElement;

namespace vellaro::gst {

// FFmpeg's decoders come after any other that can decode a stream of the playbin: the first of
// them loads the whole of FFmpeg, which takes longer than the rest of the start of the sound.
void putWrapperDecodersLast(GstElement* playbin);

// Loads, once and while the first stream connects, the plugins its data will need once it comes:
// the stream demuxer and type finders, the usual parsers and decoders, the conversions before the
// sink.
void preloadStreamPlugins(GstElement* pipeline);

}  // namespace vellaro::gst
