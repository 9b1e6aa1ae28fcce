// vellaro-watch: speaks the program's watch link from the command line. Sends one message
// (any of the watch's commands, or a dictionary built from options) and prints every message
// the program sends, one line each: key, type (text, int, data, ...) and value.
#include "platform/watch/WatchFrame.h"
#include "platform/watch/WatchSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

const char* const kUsage = R"(usage: vellaro-watch [options] [command]

commands (each sends one message; without a command nothing is sent):
  favorites              ask for the favourites list
  current                ask for the current station
  status                 ask for the current station and the playback code
  next | back            next or previous station
  playpause              toggle play and pause
  play INDEX FILE        play the record at INDEX of the JSON array in FILE ('-': stdin)
  send                   send the dictionary given by --text/--int/--data options
  raw FILE               send the bytes of FILE as they are ('-': stdin)

options:
  --socket PATH          the program's socket (default $XDG_RUNTIME_DIR/vellaro/watch.sock)
  --text KEY=VALUE       add a text to the dictionary of 'send'
  --int KEY=N            add an integer
  --data KEY=VALUE       add data (the bytes of VALUE, or of the file after '@')
  --count N              exit after printing N messages (default: 0)
  --wait MS              exit after MS milliseconds in any case (default: 2000)
  --until KEY            exit after printing a message holding KEY
)";

const QString kPrefix = QStringLiteral("keyMessage_WatchKit_");

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

std::optional<QByteArray> readSource(const QString& name) {
    QFile file;
    const bool opened = name == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                    : (file.setFileName(name),
                                                       file.open(QIODevice::ReadOnly));
    if (!opened) {
        err() << "vellaro-watch: cannot read " << name << "\n";
        return std::nullopt;
    }
    return file.readAll();
}

QString line(const QString& key, const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QString:
            return key + QStringLiteral("\ttext\t") + value.toString();
        case QMetaType::LongLong:
        case QMetaType::Int:
            return key + QStringLiteral("\tint\t") + QString::number(value.toLongLong());
        case QMetaType::QByteArray:
            return key + QStringLiteral("\tdata\t") + QString::fromUtf8(value.toByteArray());
        case QMetaType::Double:
            return key + QStringLiteral("\treal\t") + QString::number(value.toDouble());
        case QMetaType::Bool:
            return key + QStringLiteral("\tbool\t") + (value.toBool() ? "true" : "false");
        default:
            return key + QStringLiteral("\t") + QString::fromLatin1(value.typeName());
    }
}

struct Options {
    QString socket = vellaro::WatchSession::defaultSocketPath();
    QVariantMap message;
    std::optional<QByteArray> raw;
    int count = 0;
    int waitMs = 2000;
    QString until;
};

// Parses the arguments into what to send and when to stop; none after printing the reason.
std::optional<Options> parse(const QStringList& args) {
    Options options;
    QVariantMap built;
    QString command;
    QStringList operands;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) {
                err() << "vellaro-watch: " << arg << " needs a value\n";
                return std::nullopt;
            }
            return args[++i];
        };
        auto pair = [&](const QString& text) -> std::optional<std::pair<QString, QString>> {
            const qsizetype eq = text.indexOf(QLatin1Char('='));
            if (eq <= 0) {
                err() << "vellaro-watch: expected KEY=VALUE, got " << text << "\n";
                return std::nullopt;
            }
            return std::make_pair(text.left(eq), text.mid(eq + 1));
        };
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            out() << kUsage;
            return std::nullopt;
        }
        if (arg == QLatin1String("--socket") || arg == QLatin1String("--count") ||
            arg == QLatin1String("--wait") || arg == QLatin1String("--until") ||
            arg == QLatin1String("--text") || arg == QLatin1String("--int") ||
            arg == QLatin1String("--data")) {
            const std::optional<QString> v = value();
            if (!v) {
                return std::nullopt;
            }
            bool ok = true;
            if (arg == QLatin1String("--socket")) {
                options.socket = *v;
            } else if (arg == QLatin1String("--count")) {
                options.count = v->toInt(&ok);
            } else if (arg == QLatin1String("--wait")) {
                options.waitMs = v->toInt(&ok);
            } else if (arg == QLatin1String("--until")) {
                options.until = *v;
            } else {
                const auto kv = pair(*v);
                if (!kv) {
                    return std::nullopt;
                }
                if (arg == QLatin1String("--text")) {
                    built.insert(kv->first, kv->second);
                } else if (arg == QLatin1String("--int")) {
                    built.insert(kv->first, kv->second.toLongLong(&ok));
                } else if (kv->second.startsWith(QLatin1Char('@'))) {
                    const std::optional<QByteArray> bytes = readSource(kv->second.mid(1));
                    if (!bytes) {
                        return std::nullopt;
                    }
                    built.insert(kv->first, *bytes);
                } else {
                    built.insert(kv->first, kv->second.toUtf8());
                }
            }
            if (!ok) {
                err() << "vellaro-watch: " << arg << " takes a number\n";
                return std::nullopt;
            }
            continue;
        }
        if (command.isEmpty()) {
            command = arg;
        } else {
            operands << arg;
        }
    }
    const QString request = QStringLiteral("request");
    if (command.isEmpty()) {
    } else if (command == QLatin1String("favorites")) {
        options.message.insert(kPrefix + QStringLiteral("UpdateFavoriteList"), request);
    } else if (command == QLatin1String("current")) {
        options.message.insert(kPrefix + QStringLiteral("UpdateCurrentPlaying"), request);
    } else if (command == QLatin1String("status")) {
        options.message.insert(kPrefix + QStringLiteral("GetCurrentPlayingFromWatchKit"), request);
    } else if (command == QLatin1String("next")) {
        options.message.insert(kPrefix + QStringLiteral("WatchKitControl_Next"), request);
    } else if (command == QLatin1String("back")) {
        options.message.insert(kPrefix + QStringLiteral("WatchKitControl_Back"), request);
    } else if (command == QLatin1String("playpause")) {
        options.message.insert(kPrefix + QStringLiteral("WatchKitControl_ChangePlayPause"),
                               request);
    } else if (command == QLatin1String("play") && operands.size() == 2) {
        bool ok = false;
        const qint64 index = operands[0].toLongLong(&ok);
        const std::optional<QByteArray> json = readSource(operands[1]);
        if (!ok || !json) {
            err() << "vellaro-watch: play takes an index and a file\n";
            return std::nullopt;
        }
        options.message.insert(
            kPrefix +
                QStringLiteral("PlayRadioObjectFromWatchKit_ArrayRadioObjectSharedSessionData"),
            *json);
        options.message.insert(kPrefix + QStringLiteral("PlayRadioObjectFromWatchKit_PlayingIndex"),
                               index);
    } else if (command == QLatin1String("send") && !built.isEmpty()) {
        options.message = built;
    } else if (command == QLatin1String("raw") && operands.size() == 1) {
        options.raw = readSource(operands[0]);
        if (!options.raw) {
            return std::nullopt;
        }
    } else {
        err() << kUsage;
        return std::nullopt;
    }
    if (options.socket.isEmpty()) {
        err() << "vellaro-watch: XDG_RUNTIME_DIR is not set; give --socket\n";
        return std::nullopt;
    }
    return options;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = parse(app.arguments());
    if (!options) {
        return 2;
    }
    QLocalSocket socket;
    socket.connectToServer(options->socket);
    if (!socket.waitForConnected(options->waitMs)) {
        err() << "vellaro-watch: cannot connect to " << options->socket << ": "
              << socket.errorString() << "\n";
        return 1;
    }
    if (options->raw) {
        socket.write(*options->raw);
    } else if (!options->message.isEmpty()) {
        const std::optional<QByteArray> frame = vellaro::WatchFrame::encode(options->message);
        if (!frame) {
            err() << "vellaro-watch: the message is larger than a frame may be\n";
            return 2;
        }
        socket.write(*frame);
    }
    socket.flush();

    vellaro::WatchFrameReader reader;
    int printed = 0;
    QElapsedTimer clock;
    clock.start();
    while (options->count <= 0 || printed < options->count) {
        const qint64 left = options->waitMs - clock.elapsed();
        if (left <= 0) {
            break;
        }
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(static_cast<int>(left))) {
            if (socket.state() != QLocalSocket::ConnectedState) {
                break;
            }
            continue;
        }
        while (socket.bytesAvailable() > 0) {
            const QByteArray bytes = socket.read(reader.wanted());
            const vellaro::WatchFrameReader::Status status = reader.append(bytes);
            if (status == vellaro::WatchFrameReader::Status::invalid) {
                err() << "vellaro-watch: the program sent a frame that cannot be read\n";
                return 1;
            }
            if (status != vellaro::WatchFrameReader::Status::frame) {
                continue;
            }
            const std::optional<QVariantMap> message =
                vellaro::WatchFrame::decodePayload(reader.takePayload());
            if (!message) {
                err() << "vellaro-watch: the program sent a message that is not a dictionary\n";
                return 1;
            }
            for (auto it = message->cbegin(); it != message->cend(); ++it) {
                out() << line(it.key(), it.value()) << "\n";
            }
            out().flush();
            ++printed;
            if (!options->until.isEmpty() && message->contains(options->until)) {
                return 0;
            }
        }
    }
    return 0;
}
