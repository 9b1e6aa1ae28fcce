/*
 * Watches the sound server's outputs on a PulseAudio threaded mainloop and reports them to the
 * sink. start connects a context. Once it is ready, a subscription to sink, server and card events
 * is set up, and each event starts a reading: server info gives the default sink, then the sink
 * list is collected into next_ and compared with current_ when the list ends. A failed or lost
 * connection schedules a reconnect, with the delay doubling up to 30 seconds. Library callbacks
 * run on the mainloop thread, and stop takes the loop lock to cut off the sink before tearing
 * down.
 */
#include "platform/audiosession/PulseAudioSessionSource.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>

namespace vellaro {

namespace {

QString text(const char* value) {
    return value ? QString::fromUtf8(value) : QString();
}

bool isBluetooth(const pa_sink_info* info) {
    // A sink counts as Bluetooth when its device.bus property is "bluetooth"; none of its ports is
    // then classed as headphones.
    const char* bus = pa_proplist_gets(info->proplist, PA_PROP_DEVICE_BUS);
    return bus && qstrcmp(bus, "bluetooth") == 0;
}

AudioSessionPortType portType(const pa_sink_port_info* port, bool bluetooth) {
    if (bluetooth) {
        return AudioSessionPortType::other;
    }
    if (port->type == PA_DEVICE_PORT_TYPE_HEADPHONES || port->type == PA_DEVICE_PORT_TYPE_HEADSET) {
        return AudioSessionPortType::headphones;
    }
    // Servers that give no port types still name their headphone jacks.
    if (port->type == PA_DEVICE_PORT_TYPE_UNKNOWN &&
        text(port->name).contains(QLatin1String("headphone"), Qt::CaseInsensitive)) {
        return AudioSessionPortType::headphones;
    }
    return AudioSessionPortType::other;
}

}  // namespace

PulseAudioSessionSource::PulseAudioSessionSource(QString serverAddress,
                                                 std::chrono::milliseconds retryDelay)
    : serverAddress_(std::move(serverAddress)), retryDelay_(retryDelay) {}

PulseAudioSessionSource::~PulseAudioSessionSource() {
    stop();
}

void PulseAudioSessionSource::start(Sink* sink) {
    // A second start while running does nothing. If no mainloop can be made, the source never
    // reports.
    if (loop_) {
        return;
    }
    loop_ = pa_threaded_mainloop_new();
    if (!loop_) {
        return;
    }
    // Set before the loop thread starts, so the first callbacks see this sink and the initial
    // retry delay.
    sink_ = sink;
    stopping_ = false;
    nextRetry_ = retryDelay_;
    connectContext();
    // If the thread cannot start, stop frees the loop and context, so a later start can try again.
    if (pa_threaded_mainloop_start(loop_) < 0) {
        stop();
    }
}

void PulseAudioSessionSource::connectContext() {
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Vellaro");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "vellaro");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Vellaro", props);
    pa_proplist_free(props);
    // Each connection begins with no reading in progress, so a reading cut short on a dropped
    // context cannot block the new one.
    connected_ = false;
    reading_ = false;
    readAgain_ = false;
    if (!context_) {
        scheduleRetry();
        return;
    }
    pa_context_set_state_callback(context_, &PulseAudioSessionSource::contextStateChanged, this);
    const QByteArray server = serverAddress_.toUtf8();
    // An empty address lets the library choose the default server. NOAUTOSPAWN keeps it from
    // launching one, so a missing server leads to retries.
    if (pa_context_connect(context_, server.isEmpty() ? nullptr : server.constData(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        scheduleRetry();
    }
}

void PulseAudioSessionSource::dropContext() {
    if (!context_) {
        return;
    }
    // Callbacks are cleared before disconnecting, so the TERMINATED state of a context dropped on
    // purpose does not schedule another retry.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseAudioSessionSource::scheduleRetry() {
    // No server yet, or it went away (a restart): try again, less often each time.
    if (stopping_ || retry_) {
        return;
    }
    // At most one retry is pending at a time. The timer fires after nextRetry_, which then
    // doubles: a first delay of 500 ms gives waits of 0.5, 1, 2 and 4 s, and so on up to 30 s.
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, static_cast<pa_usec_t>(nextRetry_.count()) * PA_USEC_PER_MSEC);
    nextRetry_ = std::min(nextRetry_ * 2, std::chrono::milliseconds(30000));
    retry_ = api->time_new(
        api, &when,
        [](pa_mainloop_api* a, pa_time_event* event, const timeval*, void* self) {
            auto* source = static_cast<PulseAudioSessionSource*>(self);
            // The event frees itself, and retry_ is cleared before connectContext, so a failure
            // there can arm a new retry. The old context is dropped before a new one is made.
            a->time_free(event);
            source->retry_ = nullptr;
            source->dropContext();
            if (!source->stopping_) {
                source->connectContext();
            }
        },
        this);
}

void PulseAudioSessionSource::stop() {
    if (!loop_) {
        return;
    }
    // Under the loop lock no callback runs while the sink is cleared and the context dropped.
    // stopping_ keeps any later callback from reconnecting.
    pa_threaded_mainloop_lock(loop_);
    sink_ = nullptr;
    stopping_ = true;
    if (retry_) {
        pa_threaded_mainloop_get_api(loop_)->time_free(retry_);
        retry_ = nullptr;
    }
    dropContext();
    pa_threaded_mainloop_unlock(loop_);
    // The lock is released first, because pa_threaded_mainloop_stop joins the loop thread and must
    // not be called while holding it.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
    connected_ = false;
}

bool PulseAudioSessionSource::isConnected() const {
    if (!loop_) {
        return false;
    }
    // connected_ is written on the loop thread, so it is read under the loop lock.
    pa_threaded_mainloop_lock(loop_);
    const bool connected = connected_;
    pa_threaded_mainloop_unlock(loop_);
    return connected;
}

void PulseAudioSessionSource::contextStateChanged(pa_context* context, void* self) {
    auto* source = static_cast<PulseAudioSessionSource*>(self);
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY: {
            // A successful connection resets the backoff to the first delay.
            source->nextRetry_ = source->retryDelay_;
            pa_context_set_subscribe_callback(
                context,
                [](pa_context* c, pa_subscription_event_type_t type, uint32_t index, void* s) {
                    subscriptionEvent(c, static_cast<int>(type), index, s);
                },
                source);
            const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK |
                                                                  PA_SUBSCRIPTION_MASK_SERVER |
                                                                  PA_SUBSCRIPTION_MASK_CARD);
            // The first reading starts once the subscription stands, so that every change
            // after it is either in that reading or announced by an event.
            if (pa_operation* op = pa_context_subscribe(
                    context, mask, &PulseAudioSessionSource::subscribed, source)) {
                pa_operation_unref(op);
            } else {
                // If the subscribe request cannot be sent, the whole connection is retried.
                source->scheduleRetry();
            }
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // connected_ is true from the first finished reading until the context fails or ends.
            source->connected_ = false;
            source->scheduleRetry();
            break;
        default:
            break;
    }
}

void PulseAudioSessionSource::subscribed(pa_context*, int success, void* self) {
    auto* source = static_cast<PulseAudioSessionSource*>(self);
    if (!success) {
        // Not watched: start over on a new connection.
        source->scheduleRetry();
        return;
    }
    source->refresh();
}

void PulseAudioSessionSource::subscriptionEvent(pa_context*, int, uint32_t, void* self) {
    // Every event, whatever its type or index, triggers a full re-read of server and sinks.
    static_cast<PulseAudioSessionSource*>(self)->refresh();
}

void PulseAudioSessionSource::refresh() {
    // One reading at a time; events during a reading ask for one more.
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    readAgain_ = false;
    // next_ is built up across the callbacks of one reading and replaces current_ only when the
    // sink list completes.
    next_ = AudioOutputSnapshot();
    if (pa_operation* op =
            pa_context_get_server_info(context_, &PulseAudioSessionSource::serverInfoRead, this)) {
        pa_operation_unref(op);
    } else {
        // A request that cannot be sent leaves no reading in progress, so the next event tries
        // again.
        reading_ = false;
    }
}

void PulseAudioSessionSource::serverInfoRead(pa_context* context, const pa_server_info* info,
                                             void* self) {
    auto* source = static_cast<PulseAudioSessionSource*>(self);
    // A null info means the server query failed.
    if (!info) {
        source->readingFailed();
        return;
    }
    source->next_.defaultSink = text(info->default_sink_name);
    if (pa_operation* op =
            pa_context_get_sink_info_list(context, &PulseAudioSessionSource::sinkInfoRead, self)) {
        pa_operation_unref(op);
    } else {
        source->readingFailed();
    }
}

void PulseAudioSessionSource::sinkInfoRead(pa_context*, const pa_sink_info* info, int eol,
                                           void* self) {
    auto* source = static_cast<PulseAudioSessionSource*>(self);
    // Called once per sink with eol 0, then once more with eol positive at the end of the list, or
    // negative on error.
    if (eol < 0) {
        source->readingFailed();
        return;
    }
    if (eol > 0) {
        source->finishReading();
        return;
    }
    if (!info) {
        return;
    }
    const bool bluetooth = isBluetooth(info);
    AudioOutputSnapshot::Sink sink;
    sink.description = text(info->description);
    // Ports are read up to n_ports or the first null entry. A port the server marks unavailable is
    // recorded so; unknown availability counts as available.
    for (uint32_t i = 0; info->ports && i < info->n_ports && info->ports[i]; ++i) {
        const pa_sink_port_info* port = info->ports[i];
        AudioOutputSnapshot::Port entry;
        entry.description = text(port->description);
        entry.type = portType(port, bluetooth);
        entry.available = port->available != PA_PORT_AVAILABLE_NO;
        // Ports and sinks are keyed by name, so a later entry with the same name replaces an
        // earlier one.
        sink.ports.insert(text(port->name), entry);
    }
    if (info->active_port) {
        sink.activePort = text(info->active_port->name);
    }
    source->next_.sinks.insert(text(info->name), sink);
}

void PulseAudioSessionSource::readingFailed() {
    // A failed reading says nothing about the outputs; a change seen meanwhile is read again.
    reading_ = false;
    if (readAgain_) {
        refresh();
    }
}

void PulseAudioSessionSource::finishReading() {
    reading_ = false;
    connected_ = true;
    const AudioOutputSnapshot before = current_;
    // current_ becomes the new baseline whether or not anything is reported.
    current_ = next_;
    if (sink_) {
        // The first complete reading goes out as a plain update. Later ones are classified by
        // changeBetween, a route difference with no reason is passed on quietly, and identical
        // routes report nothing.
        if (!haveSnapshot_) {
            sink_->sourceRouteUpdated(current_.route());
        } else if (auto reason = AudioOutputSnapshot::changeBetween(before, current_)) {
            sink_->sourceRouteChanged(*reason, current_.route());
        } else if (before.route() != current_.route()) {
            sink_->sourceRouteUpdated(current_.route());
        }
    }
    haveSnapshot_ = true;
    // Events that arrived during this reading start one more, so the latest state is always read.
    if (readAgain_) {
        refresh();
    }
}

}  // namespace vellaro
