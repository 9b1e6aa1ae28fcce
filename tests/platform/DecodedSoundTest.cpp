#include "platform/sound/DecodedSound.h"

#include "platform/media/GstRuntime.h"
#include "support/TestEnvironment.h"
#include "support/WaveFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>

namespace vellaro {
namespace {

QString noisePath() {
    return QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR) +
           QStringLiteral("/sounds/radioScanner_Noise.m4a");
}

// Everything the decoder gives for the file, uncut, interleaved, as a plain pipeline of the
// test's own sees it.
QByteArray plainDecode(const QString& path) {
    EXPECT_TRUE(gst::ensureInitialized());
    GstElement* pipeline =
        gst_parse_launch("filesrc name=in ! decodebin ! audioconvert ! "
                         "audio/x-raw,layout=interleaved ! appsink name=out sync=false",
                         nullptr);
    GstElement* in = gst_bin_get_by_name(GST_BIN(pipeline), "in");
    GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    g_object_set(in, "location", QFile::encodeName(path).constData(), nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    QByteArray bytes;
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(out), 5 * GST_SECOND)) {
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            bytes.append(reinterpret_cast<const char*>(map.data), qsizetype(map.size));
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(in);
    gst_object_unref(out);
    gst_object_unref(pipeline);
    return bytes;
}

// The playing time the file's container states.
double statedSeconds(const QString& path) {
    GstDiscoverer* discoverer = gst_discoverer_new(10 * GST_SECOND, nullptr);
    GstDiscovererInfo* info = gst_discoverer_discover_uri(
        discoverer, QUrl::fromLocalFile(path).toEncoded().constData(), nullptr);
    const double seconds =
        info != nullptr ? double(gst_discoverer_info_get_duration(info)) / GST_SECOND : 0;
    if (info != nullptr) {
        g_object_unref(info);
    }
    g_object_unref(discoverer);
    return seconds;
}

TEST(DecodedSound, GivesAWaveFilesOwnSamples) {
    test::TempFolder folder;
    const QByteArray samples = test::rampSamples(5000, 2);
    const QString path = folder.write(QStringLiteral("ramp.wav"), test::waveFile(22050, 2, samples));
    QString error;
    const std::optional<DecodedSound> sound = decodeSound(path, &error);
    ASSERT_TRUE(sound) << error.toStdString();
    EXPECT_EQ(sound->rate, 22050);
    EXPECT_EQ(sound->bytesPerFrame, 4);
    EXPECT_TRUE(sound->caps.contains("S16LE")) << sound->caps.constData();
    EXPECT_EQ(sound->frames(), 5000);
    EXPECT_TRUE(sound->samples == samples);
}

// The noise decodes to the decoder's own samples, cut to the part the container says plays
// (as an audio sink cuts it), and reads back the same from the cache.
TEST(DecodedSound, TheNoiseIsTheDecodersSamplesCutToItsPlayingTime) {
    QString error;
    const std::optional<DecodedSound> sound = decodeSound(noisePath(), &error);
    ASSERT_TRUE(sound) << error.toStdString();
    EXPECT_TRUE(sound->caps.contains("F32LE")) << sound->caps.constData();
    // Within the frame that straddles the end (a sink keeps a frame that starts inside).
    EXPECT_NEAR(double(sound->frames()), statedSeconds(noisePath()) * sound->rate, 1.0);
    const QByteArray uncut = plainDecode(noisePath());
    ASSERT_GE(uncut.size(), sound->samples.size());
    EXPECT_TRUE(uncut.left(sound->samples.size()) == sound->samples);

    test::TempFolder cache;
    for (int round = 0; round < 2; ++round) {
        const std::optional<DecodedSound> loaded = loadSound(noisePath(), cache.path(), &error);
        ASSERT_TRUE(loaded) << error.toStdString();
        EXPECT_TRUE(loaded->samples == sound->samples) << "round " << round;
        EXPECT_EQ(loaded->caps, sound->caps);
        EXPECT_EQ(loaded->rate, sound->rate);
        EXPECT_EQ(QDir(cache.path()).entryList(QDir::Files).size(), 1);
    }
}

void setModified(const QString& path, const timespec& when) {
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

timespec modifiedOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    return info.st_mtim;
}

// A file is decoded once: the cache answers while the file keeps its size, time of change and
// inode, and any change of these makes it decode again.
TEST(DecodedSound, TheCacheAnswersUntilTheFileChanges) {
    const QByteArray first = test::rampSamples(3000, 1);
    const QByteArray second = test::rampSamples(3000, 1, 7);
    const QByteArray longer = test::rampSamples(3500, 1, 7);
    struct Change {
        const char* name;
        std::function<void(const QString& path, const QString& folder)> apply;
        QByteArray expected;
    };
    const std::vector<Change> changes = {
        {"rewritten in place, new time of change",
         [&](const QString& path, const QString&) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.write(test::waveFile(8000, 1, second));
             file.close();
             timespec later = modifiedOf(path);
             later.tv_sec += 5;
             setModified(path, later);
         },
         second},
        {"rewritten in place, same time, other size",
         [&](const QString& path, const QString&) {
             const timespec before = modifiedOf(path);
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(test::waveFile(8000, 1, longer));
             file.close();
             setModified(path, before);
         },
         longer},
        {"replaced by another file with the same size and time",
         [&](const QString& path, const QString& folder) {
             const timespec before = modifiedOf(path);
             const QString other = folder + QStringLiteral("/other.wav");
             QFile file(other);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(test::waveFile(8000, 1, second));
             file.close();
             setModified(other, before);
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(other, path));
         },
         second},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        test::TempFolder folder;
        test::TempFolder cache;
        const QString path =
            folder.write(QStringLiteral("sound.wav"), test::waveFile(8000, 1, first));
        QString error;
        std::optional<DecodedSound> loaded = loadSound(path, cache.path(), &error);
        ASSERT_TRUE(loaded) << error.toStdString();
        EXPECT_TRUE(loaded->samples == first);

        // Same size, time and inode but no sound any more: only the cache can answer.
        const timespec before = modifiedOf(path);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.write(QByteArray(int(file.size()), 'x'));
        }
        setModified(path, before);
        loaded = loadSound(path, cache.path(), &error);
        ASSERT_TRUE(loaded) << error.toStdString();
        EXPECT_TRUE(loaded->samples == first);

        change.apply(path, folder.path());
        loaded = loadSound(path, cache.path(), &error);
        ASSERT_TRUE(loaded) << error.toStdString();
        EXPECT_TRUE(loaded->samples == change.expected);
        EXPECT_EQ(QDir(cache.path()).entryList(QDir::Files).size(), 1);
    }
}

TEST(DecodedSound, FilesWithoutSoundGiveAnError) {
    test::TempFolder folder;
    test::TempFolder cache;
    const QStringList paths = {
        folder.write(QStringLiteral("text.m4a"), QByteArray("not a sound at all\n").repeated(50)),
        folder.write(QStringLiteral("empty.wav"), QByteArray()),
        folder.filePath(QStringLiteral("absent.wav")),
    };
    for (const QString& path : paths) {
        QString error;
        EXPECT_FALSE(loadSound(path, cache.path(), &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    }
    EXPECT_TRUE(QDir(cache.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace vellaro
