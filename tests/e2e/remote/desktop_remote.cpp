// What the end-to-end tests ask of a desktop over its session D-Bus, run inside that session:
//
//   desktop_remote mutter FIFO
//     opens a remote-desktop session of mutter with a screencast of its monitor, prints
//     "node N" once the screencast's PipeWire stream N exists, and then presses and releases
//     keys as the lines "keysym HEX 1|0" read from FIFO say, until it is stopped. mutter ends
//     the session when this process goes.
//   desktop_remote kwin-screenshot FILE
//     writes the active screen, as KWin's screenshot interface gives it, to FILE as a PNG.
//     KWin answers only a program that a desktop file names as allowed to ask.
//
// Exit status 0 when done (or stopped), 1 on any failure, with the reason on stderr.

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QImage>
#include <QSocketNotifier>
#include <cstdio>
#include <string>

namespace {

int Fail(const QString& what) {
  std::fprintf(stderr, "desktop_remote: %s\n", what.toLocal8Bit().constData());
  return 1;
}

// The remote-desktop session's keys; the session ends with the connection.
class MutterRemote : public QObject {
  Q_OBJECT

 public:
  int Start(const char* fifo) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusInterface remote("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                          "org.gnome.Mutter.RemoteDesktop", bus);
    const QDBusReply<QDBusObjectPath> session = remote.call("CreateSession");
    if (!session.isValid()) return Fail("no remote-desktop session: " + session.error().message());
    session_ = session.value().path();
    QDBusInterface properties("org.gnome.Mutter.RemoteDesktop", session_, "org.freedesktop.DBus.Properties", bus);
    const QDBusReply<QDBusVariant> id =
        properties.call("Get", "org.gnome.Mutter.RemoteDesktop.Session", "SessionId");
    if (!id.isValid()) return Fail("no session id: " + id.error().message());

    QDBusInterface screenCast("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast",
                              "org.gnome.Mutter.ScreenCast", bus);
    const QDBusReply<QDBusObjectPath> cast =
        screenCast.call("CreateSession", QVariantMap{{"remote-desktop-session-id", id.value().variant()}});
    if (!cast.isValid()) return Fail("no screencast session: " + cast.error().message());
    QDBusInterface castSession("org.gnome.Mutter.ScreenCast", cast.value().path(),
                               "org.gnome.Mutter.ScreenCast.Session", bus);
    // The empty connector records the primary monitor.
    const QDBusReply<QDBusObjectPath> stream = castSession.call("RecordMonitor", QString(), QVariantMap{});
    if (!stream.isValid()) return Fail("no screencast stream: " + stream.error().message());
    if (!bus.connect("org.gnome.Mutter.ScreenCast", stream.value().path(), "org.gnome.Mutter.ScreenCast.Stream",
                     "PipeWireStreamAdded", this, SLOT(StreamAdded(uint))))
      return Fail("cannot follow the stream");

    const QDBusMessage started = QDBusInterface("org.gnome.Mutter.RemoteDesktop", session_,
                                                "org.gnome.Mutter.RemoteDesktop.Session", bus)
                                     .call("Start");
    if (started.type() == QDBusMessage::ErrorMessage) return Fail("the session does not start: " + started.errorMessage());

    fifo_ = ::open(fifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);  // for writing too: no end between two writers
    if (fifo_ < 0) return Fail(QString("cannot open ") + fifo);
    auto* notifier = new QSocketNotifier(fifo_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { ReadCommands(); });
    return 0;
  }

 public slots:
  void StreamAdded(uint node) {
    std::printf("node %u\n", node);
    std::fflush(stdout);
  }

 private:
  void ReadCommands() {
    char chunk[256];
    const ssize_t got = ::read(fifo_, chunk, sizeof chunk);
    if (got <= 0) return;
    pending_.append(chunk, size_t(got));
    for (size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1)) {
      unsigned keysym = 0;
      int pressed = 0;
      if (std::sscanf(pending_.substr(0, end).c_str(), "keysym %x %d", &keysym, &pressed) != 2) continue;
      const QDBusMessage answer =
          QDBusInterface("org.gnome.Mutter.RemoteDesktop", session_, "org.gnome.Mutter.RemoteDesktop.Session",
                         QDBusConnection::sessionBus())
              .call("NotifyKeyboardKeysym", keysym, pressed != 0);
      if (answer.type() == QDBusMessage::ErrorMessage) Fail("key not sent: " + answer.errorMessage());
    }
  }

  QString session_;
  int fifo_ = -1;
  std::string pending_;
};

int KWinScreenshot(const QString& file) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) return Fail("pipe failed");
  QDBusInterface screenshot("org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
                            QDBusConnection::sessionBus());
  const QDBusReply<QVariantMap> answer =
      screenshot.call("CaptureActiveScreen", QVariantMap{{"include-decoration", true}, {"include-cursor", false}},
                      QVariant::fromValue(QDBusUnixFileDescriptor(pipe[1])));
  ::close(pipe[1]);
  if (!answer.isValid()) return Fail("no screenshot: " + answer.error().message());
  QByteArray data;
  char chunk[65536];
  for (ssize_t got; (got = ::read(pipe[0], chunk, sizeof chunk)) != 0;) {
    if (got < 0) return Fail("cannot read the screenshot");
    data.append(chunk, got);
  }
  ::close(pipe[0]);
  const QVariantMap image = answer.value();
  const int width = image.value("width").toInt(), height = image.value("height").toInt(),
            stride = image.value("stride").toInt();
  const auto format = QImage::Format(image.value("format").toInt());
  if (width <= 0 || height <= 0 || data.size() < qsizetype(stride) * height)
    return Fail(QString("a screenshot of %1 bytes for %2 x %3").arg(data.size()).arg(width).arg(height));
  const QImage shot(reinterpret_cast<const uchar*>(data.constData()), width, height, stride, format);
  return shot.save(file, "PNG") ? 0 : Fail("cannot write " + file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: desktop_remote mutter FIFO | kwin-screenshot FILE");
  const std::string mode = argv[1];
  if (mode == "kwin-screenshot") {
    QCoreApplication app(argc, argv);
    return KWinScreenshot(QString::fromLocal8Bit(argv[2]));
  }
  if (mode != "mutter") return Fail("unknown mode " + QString::fromStdString(mode));
  QCoreApplication app(argc, argv);
  MutterRemote remote;
  if (const int failed = remote.Start(argv[2])) return failed;
  return app.exec();
}

#include "desktop_remote.moc"
