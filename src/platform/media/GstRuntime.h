#pragma once

#include <QString>
#include <QStringList>

#include <functional>

typedef struct _GstCaps GstCaps;
typedef struct _GstMessage GstMessage;
typedef struct _GstElement GstElement;

namespace vellaro::gst {

// Initialises GStreamer once for the process; false when it cannot be. Waits for an
// initialisation that startInitializing() began. The plugin registry is brought up to date
// only when a plugin folder changed since it was written.
bool ensureInitialized();

// Begins initialising GStreamer on a thread of its own and returns at once; that thread then
// calls whenReady when GStreamer could start. The HTTP source, the player and GIO's proxy
// resolver are left to the first stream, which may never come.
void startInitializing(std::function<void()> whenReady = {});

// Whether the registry at registryPath must be brought up to date: it is missing, or one of the
// plugin folders (or an entry in them) changed after it was written.
bool registryNeedsUpdate(const QString& registryPath, const QStringList& pluginFolders);

// Whether the installed elements can take a stream of these caps apart or decode it.
bool canHandle(const GstCaps* caps);

// The HTTP user agent of every request the media layer makes.
QString userAgent();

// Labels the sound stream that the pipeline opens on the sound server with the program's name
// and icon and the media role ("music", "event"). With keepName the stream is called mediaName
// whatever the sound's tags (a title, a description) say; otherwise its tags name it.
void labelSoundStream(GstElement* pipeline, const char* mediaName, const char* role, bool keepName);

// The text of an error message: the error's own words, with the HTTP status when its details
// name one.
QString errorText(GstMessage* message);

}  // namespace vellaro::gst
