#include <gtest/gtest.h>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <QByteArray>
#include <QString>

#include <optional>

namespace vellaro {
namespace {

constexpr int kInterval = 256;

// A WAV header and silence, so the demuxer can tell what the stream carries.
QByteArray audio(int size) {
    QByteArray bytes(size, '\0');
    const QByteArray header =
        QByteArray("RIFF\xff\xff\xff\x7fWAVEfmt ", 16) +
        QByteArray("\x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0", 20) +
        QByteArray("data\xff\xff\xff\x7f", 8);
    bytes.replace(0, header.size(), header);
    return bytes;
}

QByteArray metadataBlock(const QByteArray& title) {
    QByteArray text = "StreamTitle='" + title + "';";
    const int blocks = (text.size() + 15) / 16;
    text.append(QByteArray(blocks * 16 - text.size(), '\0'));
    return QByteArray(1, static_cast<char>(blocks)) + text;
}

// Runs bytes of an ICY stream through the stream demuxer and gives the title it reads.
std::optional<QString> titleThroughDemuxer(const QByteArray& titleBytes) {
    gst_init(nullptr, nullptr);
    GstElement* pipeline = gst_parse_launch(
        "appsrc name=src caps=\"application/x-icy,metadata-interval=(int)256\" ! icydemux ! "
        "fakesink name=sink sync=false",
        nullptr);
    if (!pipeline) {
        return std::nullopt;
    }
    std::optional<QString> title;
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
        [](GstPad*, GstPadProbeInfo* info, gpointer data) {
            GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
            if (GST_EVENT_TYPE(event) == GST_EVENT_TAG) {
                GstTagList* tags = nullptr;
                gst_event_parse_tag(event, &tags);
                gchar* value = nullptr;
                if (gst_tag_list_get_string(tags, GST_TAG_TITLE, &value)) {
                    *static_cast<std::optional<QString>*>(data) = QString::fromUtf8(value);
                    g_free(value);
                }
            }
            return GST_PAD_PROBE_OK;
        },
        &title, nullptr);
    gst_object_unref(pad);
    gst_object_unref(sink);

    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    QByteArray stream = audio(kInterval) + metadataBlock(titleBytes) + audio(kInterval);
    for (int i = 0; i < 4; ++i) {
        stream += QByteArray(1, '\0') + QByteArray(kInterval, '\0');
    }
    GstBuffer* buffer = gst_buffer_new_memdup(stream.constData(), stream.size());
    gst_app_src_push_buffer(GST_APP_SRC(src), buffer);
    gst_app_src_end_of_stream(GST_APP_SRC(src));
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 5 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (message) {
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(src);
    gst_object_unref(pipeline);
    return title;
}

TEST(StreamTitleEncoding, TitlesInLatin1AndWindows1252ReadAsWritten) {
    // Text that is not UTF-8 goes through the tag reader's fallbacks (the encodings named by
    // GST_ICY_TAG_ENCODING or GST_TAG_ENCODING, else Windows-1252 and Latin-1).
    qunsetenv("GST_ICY_TAG_ENCODING");
    qunsetenv("GST_TAG_ENCODING");
    struct Case {
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"Beyonc\xe9 - D\xe9j\xe0 Vu", QStringLiteral("Beyonc\u00e9 - D\u00e9j\u00e0 Vu")},
        {"Sigur R\xf3s - Hopp\xedpolla", QStringLiteral("Sigur R\u00f3s - Hopp\u00edpolla")},
        {"Don\x92t Stop \x96 Live", QStringLiteral("Don\u2019t Stop \u2013 Live")},
        {"Bj\xc3\xb6rk - J\xc3\xb3ga", QStringLiteral("Bj\u00f6rk - J\u00f3ga")},  // UTF-8 kept
    };
    for (const auto& c : cases) {
        const auto title = titleThroughDemuxer(c.bytes);
        ASSERT_TRUE(title.has_value()) << c.bytes.constData();
        EXPECT_EQ(title->toStdString(), c.expected.toStdString());
    }
}

}  // namespace
}  // namespace vellaro
