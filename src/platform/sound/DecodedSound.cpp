#include "platform/sound/DecodedSound.h"

#include "platform/media/GstRuntime.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <sys/stat.h>

namespace vellaro {

namespace {

constexpr quint32 kMagic = 0x56534e44;  // "VSND"
constexpr quint32 kVersion = 1;
// A sound of a few seconds decodes in milliseconds; this only bounds a decoder that hangs.
constexpr int kDecodeDeadlineMs = 20000;

// What identifies one version of a file.
struct FileKey {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    bool operator==(const FileKey&) const = default;
};

std::optional<FileKey> keyOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return FileKey{static_cast<qint64>(info.st_size),
                   static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                   static_cast<quint64>(info.st_ino)};
}

QString cannotOpen(const QString& path) {
    return QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened.")
        .arg(QFileInfo(path).fileName());
}

QString cacheFileFor(const QString& absolutePath, const QString& cacheFolder) {
    return cacheFolder + QLatin1Char('/') +
           QString::fromLatin1(
               QCryptographicHash::hash(absolutePath.toUtf8(), QCryptographicHash::Sha1).toHex()) +
           QStringLiteral(".pcm");
}

std::optional<DecodedSound> readCache(const QString& file, const QString& source,
                                      const FileKey& key) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QDataStream stream(&in);
    quint32 magic = 0;
    quint32 version = 0;
    FileKey stored;
    QString storedSource;
    DecodedSound sound;
    stream >> magic >> version;
    if (magic != kMagic || version != kVersion) {
        return std::nullopt;
    }
    stream >> storedSource >> stored.size >> stored.modifiedNs >> stored.inode >> sound.caps >>
        sound.rate >> sound.bytesPerFrame >> sound.samples;
    if (stream.status() != QDataStream::Ok || storedSource != source || !(stored == key) ||
        sound.rate <= 0 || sound.bytesPerFrame <= 0 || sound.samples.isEmpty() ||
        sound.samples.size() % sound.bytesPerFrame != 0) {
        return std::nullopt;
    }
    return sound;
}

void writeCache(const QString& file, const QString& source, const FileKey& key,
                const DecodedSound& sound) {
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        return;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return;
    }
    QDataStream stream(&out);
    stream << kMagic << kVersion << source << key.size << key.modifiedNs << key.inode
           << sound.caps << sound.rate << sound.bytesPerFrame << sound.samples;
    if (stream.status() == QDataStream::Ok) {
        out.commit();
    } else {
        out.cancelWriting();
    }
}

// Appends one decoded sample's audio, cut to its segment as an audio sink cuts it.
bool append(GstSample* sample, DecodedSound* sound) {
    GstAudioInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    if (caps == nullptr || !gst_audio_info_from_caps(&info, caps) ||
        GST_AUDIO_INFO_BPF(&info) <= 0) {
        return false;
    }
    if (sound->caps.isEmpty()) {
        gchar* text = gst_caps_to_string(caps);
        sound->caps = text;
        g_free(text);
        sound->rate = GST_AUDIO_INFO_RATE(&info);
        sound->bytesPerFrame = GST_AUDIO_INFO_BPF(&info);
    } else if (sound->rate != GST_AUDIO_INFO_RATE(&info) ||
               sound->bytesPerFrame != GST_AUDIO_INFO_BPF(&info)) {
        // A sound whose format changes part-way is not one loop.
        return false;
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstSegment* segment = gst_sample_get_segment(sample);
    if (buffer == nullptr) {
        return true;
    }
    GstBuffer* clipped = segment != nullptr
                             ? gst_audio_buffer_clip(gst_buffer_ref(buffer), segment, sound->rate,
                                                     sound->bytesPerFrame)
                             : gst_buffer_ref(buffer);
    if (clipped == nullptr) {
        return true;
    }
    GstMapInfo map;
    if (gst_buffer_map(clipped, &map, GST_MAP_READ)) {
        sound->samples.append(reinterpret_cast<const char*>(map.data),
                              static_cast<qsizetype>(map.size));
        gst_buffer_unmap(clipped, &map);
    }
    gst_buffer_unref(clipped);
    return true;
}

}  // namespace

std::optional<DecodedSound> decodeSound(const QString& path, QString* error) {
    const auto fail = [&] {
        if (error != nullptr) {
            *error = cannotOpen(path);
        }
        return std::nullopt;
    };
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable() || !gst::ensureInitialized()) {
        return fail();
    }
    // The converter only interleaves: the sample format and values stay the decoder's.
    GError* parseError = nullptr;
    GstElement* pipeline = gst_parse_launch(
        "filesrc name=source ! decodebin ! audioconvert ! "
        "appsink name=sink sync=false caps=audio/x-raw,layout=interleaved",
        &parseError);
    if (parseError != nullptr) {
        g_error_free(parseError);
    }
    if (pipeline == nullptr) {
        return fail();
    }
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    g_object_set(source, "location", QFile::encodeName(file.absoluteFilePath()).constData(),
                 nullptr);
    GstBus* bus = gst_element_get_bus(pipeline);

    DecodedSound sound;
    bool ok = gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    QElapsedTimer clock;
    clock.start();
    while (ok) {
        if (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 50 * GST_MSECOND)) {
            ok = append(sample, &sound);
            gst_sample_unref(sample);
            continue;
        }
        if (gst_app_sink_is_eos(GST_APP_SINK(sink))) {
            break;
        }
        if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            gst_message_unref(message);
            ok = false;
        } else if (clock.elapsed() > kDecodeDeadlineMs) {
            ok = false;
        }
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(sink);
    gst_object_unref(source);
    gst_object_unref(pipeline);
    if (!ok || sound.samples.isEmpty()) {
        return fail();
    }
    return sound;
}

std::optional<DecodedSound> cachedSound(const QString& path, const QString& cacheFolder,
                                        QString* error) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::optional<FileKey> key = keyOf(absolute);
    if (!key || !QFileInfo(absolute).isFile() || !QFileInfo(absolute).isReadable()) {
        if (error != nullptr) {
            *error = cannotOpen(path);
        }
        return std::nullopt;
    }
    return readCache(cacheFileFor(absolute, cacheFolder), absolute, *key);
}

std::optional<DecodedSound> loadSound(const QString& path, const QString& cacheFolder,
                                      QString* error) {
    QString problem;
    if (std::optional<DecodedSound> sound = cachedSound(path, cacheFolder, &problem)) {
        return sound;
    }
    if (!problem.isEmpty()) {
        if (error != nullptr) {
            *error = problem;
        }
        return std::nullopt;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const std::optional<FileKey> key = keyOf(absolute);
    std::optional<DecodedSound> sound = decodeSound(absolute, error);
    if (sound && key) {
        writeCache(cacheFileFor(absolute, cacheFolder), absolute, *key, *sound);
    }
    return sound;
}

QString soundCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/sounds");
}

}  // namespace vellaro
