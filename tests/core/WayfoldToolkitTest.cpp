#include "core/settings/WayfoldToolkit.h"

#include "platform/base/NotificationCenter.h"
#include "platform/widgets/Image.h"
#include "tests/support/FakeHost.h"
#include "tests/support/TemporaryHome.h"

#include <QtTest>

namespace
{
// A plug-in folder of the test's own in place of the built one.
class OtherBundle
{
public:
    OtherBundle() : _old(qgetenv("WAYFOLD_BUNDLE")) { qputenv("WAYFOLD_BUNDLE", _home.path().toUtf8()); }
    ~OtherBundle() { qputenv("WAYFOLD_BUNDLE", _old); }

    void setVersion(const QByteArray &entries)
    {
        _home.write(QStringLiteral("Contents/Info.plist"),
                    "<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n");
    }
    void writeRaw(const QByteArray &contents) { _home.write(QStringLiteral("Contents/Info.plist"), contents); }

private:
    TemporaryHome _home;
    QByteArray _old;
};

class Recorder
{
public:
    explicit Recorder(const QString &name)
    {
        NotificationCenter::defaultCenter().addObserver(
            this, [this](const Notification &notification) { received.append(notification.object); }, name);
    }
    ~Recorder() { NotificationCenter::defaultCenter().removeObserver(this); }

    QList<const void *> received;
};
} // namespace

class WayfoldToolkitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void siteKey_data();
    void siteKey();
    void siteKeyIsAnEndingOfTheHostName();
    void nullHostNameHasNullKey();
    void hostNameOfFrame_data();
    void hostNameOfFrame();
    void frameWithoutPageHasNoHostName();
    void provisionalPageDoesNotCount();

    void contains_data();
    void contains();
    void textWithoutTranslationIsItself();

    void imageIsLoadedFromTheBundle();
    void imageIsScaledUnlessSizeIsZero();
    void missingImageIsNone();
    void hostImage();
    void hostImageIsScaledUnlessSizeIsZero();
    void hostImageIsAskedForInPixels();
    void hostImageWithoutHostIsNone();

    void versionNumber_data();
    void versionNumber();
    void versionComesFromTheBundle();
    void unreadableVersionIsNull_data();
    void unreadableVersionIsNull();
    void builtBundleHasAVersion();

    void postIsDeliveredLaterAndOnce();
    void delayedPostIsDeliveredWhenIdleAndOnce();
    void delayedPostsForTwoObjectsBothArrive();
};

void WayfoldToolkitTest::siteKey_data()
{
    QTest::addColumn<QString>("hostName");
    QTest::addColumn<QString>("key");

    const auto row = [](const char *hostName, const char *key) {
        QTest::newRow(hostName) << QString::fromUtf8(hostName) << QString::fromUtf8(key);
    };
    row("news.example.com", "example.com");
    row("mail.example.com", "example.com");
    row("example.com", "example.com");
    row("news.example.co.uk", "example.co.uk");
    row("a.b.example.org", "b.example.org");
    row("localhost", "localhost");
    row("10.0.0.1", "10.0.0.1");
    row("192.168.0.1", "192.168.0.1");
    row("host.example.c0m", "host.example.c0m");
    row("Shop.Example.COM", "Example.COM");
    row("1.2.3", "1.2.3");
    row("1.2.x", "2.x");
    row("a..b", ".b");
    row("example.com.", "com.");
    row("www.example.com.", "example.com.");
    row("example.", "example.");
    row("..", ".");
    row(".", ".");
    row("", "");
    row("a.b.c-d", "a.b.c-d");
    row("a.b.c_", "a.b.c_");
    row("www.beispiel.kõik", "beispiel.kõik");
    row("a.b.ko\xCC\x83ik", "b.ko\xCC\x83ik");           // a combining mark counts as a letter
    row("a.b.\xF0\x90\x90\xB7", "b.\xF0\x90\x90\xB7");   // a letter beyond 16 bits
    row("a.b.\xF0\x9F\x98\x80", "a.b.\xF0\x9F\x98\x80"); // no letter
    row("a.b.٣", "a.b.٣");                               // a digit of another script
}

void WayfoldToolkitTest::siteKey()
{
    QFETCH(QString, hostName);
    QFETCH(QString, key);
    QCOMPARE(WayfoldToolkit::hostNameToTrackFromHostName(hostName), key);
    QVERIFY(!WayfoldToolkit::hostNameToTrackFromHostName(hostName).isNull());
}

void WayfoldToolkitTest::siteKeyIsAnEndingOfTheHostName()
{
    const QString hostName = QStringLiteral("news.example.com");
    const QStringView key = WayfoldToolkit::siteKeyInHostName(hostName);
    QCOMPARE(key.toString(), QStringLiteral("example.com"));
    QCOMPARE(key.data(), QStringView(hostName).data() + 5);
}

void WayfoldToolkitTest::nullHostNameHasNullKey()
{
    QVERIFY(WayfoldToolkit::hostNameToTrackFromHostName(QString()).isNull());
    QVERIFY(WayfoldToolkit::siteKeyInHostName(QStringView()).isNull());
}

void WayfoldToolkitTest::hostNameOfFrame_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("hostName");
    QTest::addColumn<QString>("key");

    QTest::newRow("plain") << "http://news.example.com/a"
                           << "news.example.com"
                           << "example.com";
    QTest::newRow("port and user") << "https://ann:secret@news.example.com:8080/"
                                   << "news.example.com"
                                   << "example.com";
    QTest::newRow("letter case") << "HTTP://News.Example.COM/"
                                 << "News.Example.COM"
                                 << "Example.COM";
    QTest::newRow("file") << "file:///home/ann/a.html" << QString() << QString();
    QTest::newRow("no address") << QString() << QString() << QString();
    QTest::newRow("blank page") << "about:blank" << QString() << QString();
}

void WayfoldToolkitTest::hostNameOfFrame()
{
    QFETCH(QString, address);
    QFETCH(QString, hostName);
    QFETCH(QString, key);
    const auto view = FakeHostWebView::make();
    view->frame->commit(address);
    QCOMPARE(WayfoldToolkit::hostNameFromWebFrame(view->frame.get()), hostName);
    QCOMPARE(WayfoldToolkit::hostNameFromWebFrame(view->frame.get()).isNull(), hostName.isNull());
    QCOMPARE(WayfoldToolkit::hostNameToTrackFromWebFrame(view->frame.get()), key);
    QCOMPARE(WayfoldToolkit::hostNameToTrackFromWebFrame(view->frame.get()).isNull(), key.isNull());
    QCOMPARE(WayfoldToolkit::siteKeyInWebFrame(view->frame.get()).isNull(), key.isNull());
}

void WayfoldToolkitTest::frameWithoutPageHasNoHostName()
{
    const auto view = FakeHostWebView::make();
    QVERIFY(WayfoldToolkit::hostNameFromWebFrame(nullptr).isNull());
    QVERIFY(WayfoldToolkit::hostNameToTrackFromWebFrame(nullptr).isNull());
    QVERIFY(WayfoldToolkit::hostNameFromWebFrame(view->frame.get()).isNull());
    QVERIFY(WayfoldToolkit::hostNameToTrackFromWebFrame(view->frame.get()).isNull());
}

void WayfoldToolkitTest::provisionalPageDoesNotCount()
{
    const auto view = FakeHostWebView::make();
    view->frame->provisional = HostDataSource{Url::URLWithString(QStringLiteral("http://new.example.org/"))};
    QVERIFY(WayfoldToolkit::hostNameFromWebFrame(view->frame.get()).isNull());
    view->frame->committed = HostDataSource{Url::URLWithString(QStringLiteral("http://www.example.com/"))};
    QCOMPARE(WayfoldToolkit::hostNameFromWebFrame(view->frame.get()), QStringLiteral("www.example.com"));
}

void WayfoldToolkitTest::contains_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("expected");

    QTest::newRow("same") << "Example"
                          << "Example" << true;
    QTest::newRow("case") << "An EXAMPLE"
                          << "example" << true;
    QTest::newRow("case beyond ASCII") << "ÄRGER"
                                       << "ärg" << true;
    QTest::newRow("within") << "An example here"
                            << "AMP" << true;
    QTest::newRow("absent") << "An example"
                            << "sample" << false;
    QTest::newRow("longer") << "exam"
                            << "example" << false;
    QTest::newRow("empty B") << "example"
                             << "" << false;
    QTest::newRow("null B") << "example" << QString() << false;
    QTest::newRow("empty A") << ""
                             << "a" << false;
    QTest::newRow("null A") << QString() << "a" << false;
    QTest::newRow("both empty") << ""
                                << "" << false;
}

void WayfoldToolkitTest::contains()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, expected);
    QCOMPARE(WayfoldToolkit::stringContainsString(a, b), expected);
}

void WayfoldToolkitTest::textWithoutTranslationIsItself()
{
    QCOMPARE(WayfoldToolkit::localizedString(QStringLiteral("A text that nobody translates")),
             QStringLiteral("A text that nobody translates"));
}

void WayfoldToolkitTest::imageIsLoadedFromTheBundle()
{
    const auto image = WayfoldToolkit::loadImageNamed(QStringLiteral("WayfoldFolderIcon16"));
    QVERIFY(image);
    QCOMPARE(image->size(), QSizeF(16, 16));
    QVERIFY(!image->scalesWhenResized());
    QVERIFY(image != WayfoldToolkit::loadImageNamed(QStringLiteral("WayfoldFolderIcon16")));
}

void WayfoldToolkitTest::imageIsScaledUnlessSizeIsZero()
{
    const QString name = QStringLiteral("WayfoldFolderIcon16");
    const auto scaled = WayfoldToolkit::loadImageNamedScaledTo(name, QSizeF(40, 30));
    QCOMPARE(scaled->size(), QSizeF(40, 30));
    QVERIFY(scaled->scalesWhenResized());

    const auto natural = WayfoldToolkit::loadImageNamedScaledTo(name, QSizeF(0, 0));
    QCOMPARE(natural->size(), QSizeF(16, 16));
    QVERIFY(!natural->scalesWhenResized());

    // Only width and height both 0 make the zero size.
    QVERIFY(WayfoldToolkit::loadImageNamedScaledTo(name, QSizeF(0, 16))->scalesWhenResized());
}

void WayfoldToolkitTest::missingImageIsNone()
{
    QVERIFY(!WayfoldToolkit::loadImageNamed(QStringLiteral("NoSuchImage")));
    QVERIFY(!WayfoldToolkit::loadImageNamed(QString()));
    QVERIFY(!WayfoldToolkit::loadImageNamedScaledTo(QStringLiteral("NoSuchImage"), QSizeF(16, 16)));
}

void WayfoldToolkitTest::hostImage()
{
    FakeHostApplication host;
    QImage picture(24, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    host.images.insert(QStringLiteral("HostPicture"), picture);

    const auto image = WayfoldToolkit::loadAppImageNamed(QStringLiteral("HostPicture"));
    QVERIFY(image);
    QCOMPARE(image->size(), QSizeF(24, 20));
    QVERIFY(!WayfoldToolkit::loadAppImageNamed(QStringLiteral("WayfoldFolderIcon16"))); // the plug-in's, not the host's
    QVERIFY(!WayfoldToolkit::loadAppImageNamedScaledTo(QStringLiteral("Other"), QSizeF(8, 8)));
}

void WayfoldToolkitTest::hostImageIsScaledUnlessSizeIsZero()
{
    FakeHostApplication host;
    QImage picture(24, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    host.images.insert(QStringLiteral("HostPicture"), picture);

    const auto scaled = WayfoldToolkit::loadAppImageNamedScaledTo(QStringLiteral("HostPicture"), QSizeF(48, 10));
    QCOMPARE(scaled->size(), QSizeF(48, 10));
    QVERIFY(scaled->scalesWhenResized());
    const auto natural = WayfoldToolkit::loadAppImageNamedScaledTo(QStringLiteral("HostPicture"), QSizeF(0, 0));
    QCOMPARE(natural->size(), QSizeF(24, 20));
    QVERIFY(!natural->scalesWhenResized());
}

void WayfoldToolkitTest::hostImageIsAskedForInPixels()
{
    struct Host : FakeHostApplication
    {
        mutable QList<QSize> sizes;
        QImage imageNamed(const QString &name, const QSize &size) const override
        {
            sizes.append(size);
            return FakeHostApplication::imageNamed(name, size);
        }
    } host;
    WayfoldToolkit::loadAppImageNamedScaledTo(QStringLiteral("HostPicture"), QSizeF(48, 10));
    QCOMPARE(host.sizes, QList<QSize>{QSize(48, 10) * qGuiApp->devicePixelRatio()});
    WayfoldToolkit::loadAppImageNamed(QStringLiteral("HostPicture"));
    WayfoldToolkit::loadAppImageNamedScaledTo(QStringLiteral("HostPicture"), QSizeF(0, 0));
    QCOMPARE(host.sizes.size(), 3);
    QVERIFY(host.sizes[1].isEmpty() && host.sizes[2].isEmpty()); // in its natural one
}

void WayfoldToolkitTest::hostImageWithoutHostIsNone()
{
    QVERIFY(!WayfoldToolkit::loadAppImageNamed(QStringLiteral("HostPicture")));
}

void WayfoldToolkitTest::versionNumber_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<unsigned>("number");

    QTest::newRow("null") << QString() << 0U;
    QTest::newRow("empty") << "" << 0U;
    QTest::newRow("1.2.3") << "1.2.3" << 10203U;
    QTest::newRow("2.0.10") << "2.0.10" << 20010U;
    QTest::newRow("1.2") << "1.2" << 0U;
    QTest::newRow("1") << "1" << 0U;
    QTest::newRow("1.2.3.4") << "1.2.3.4" << 0U;
    QTest::newRow("1.100.0") << "1.100.0" << 20000U;
    QTest::newRow("2.0.0") << "2.0.0" << 20000U;
    QTest::newRow("leading blank") << " 1.2.3" << 10203U;
    QTest::newRow("digits lead") << "1b.2rc.3" << 10203U;
    QTest::newRow("no digits") << "a.b.c" << 0U;
    QTest::newRow("empty parts") << ".." << 0U;
    QTest::newRow("empty middle") << "1..3" << 10003U;
}

void WayfoldToolkitTest::versionNumber()
{
    QFETCH(QString, version);
    QFETCH(unsigned, number);
    QCOMPARE(WayfoldToolkit::versionAsNumber(version), number);
}

void WayfoldToolkitTest::versionComesFromTheBundle()
{
    OtherBundle bundle;
    bundle.setVersion("<key>CFBundleVersion</key><string>3.4.5</string>");
    QCOMPARE(WayfoldToolkit::getCurrentVersion(), QStringLiteral("3.4.5"));
    QCOMPARE(WayfoldToolkit::getCurrentVersionAsNumber(), 30405U);
    bundle.setVersion("<key>CFBundleVersion</key><string> 1.2.3</string>");
    QCOMPARE(WayfoldToolkit::getCurrentVersionAsNumber(), 10203U);
}

void WayfoldToolkitTest::unreadableVersionIsNull_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("no property list") << QByteArray("hello");
    QTest::newRow("no dictionary") << QByteArray("<plist version=\"1.0\"><array/></plist>");
    QTest::newRow("no such key") << QByteArray("<plist version=\"1.0\"><dict><key>a</key><true/></dict></plist>");
}

void WayfoldToolkitTest::unreadableVersionIsNull()
{
    QFETCH(QByteArray, contents);
    OtherBundle bundle;
    if (!contents.isEmpty())
        bundle.writeRaw(contents);
    QVERIFY(WayfoldToolkit::getCurrentVersion().isNull());
    QCOMPARE(WayfoldToolkit::getCurrentVersionAsNumber(), 0U);
}

void WayfoldToolkitTest::builtBundleHasAVersion()
{
    QVERIFY(WayfoldToolkit::getCurrentVersionAsNumber() > 0);
}

void WayfoldToolkitTest::postIsDeliveredLaterAndOnce()
{
    const QString name = QStringLiteral("ToolkitTestPost");
    Recorder recorder(name);
    WayfoldToolkit::postNotificationNameObject(name, this);
    WayfoldToolkit::postNotificationNameObject(name, this);
    WayfoldToolkit::postNotificationNameObject(name, nullptr);
    QVERIFY(recorder.received.isEmpty());
    QTRY_COMPARE(recorder.received, (QList<const void *>{this, nullptr}));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.received.size(), 2);
}

void WayfoldToolkitTest::delayedPostIsDeliveredWhenIdleAndOnce()
{
    const QString idle = QStringLiteral("ToolkitTestIdle");
    const QString soon = QStringLiteral("ToolkitTestSoon");
    Recorder idleRecorder(idle);
    Recorder soonRecorder(soon);
    WayfoldToolkit::postDelayedNotificationNameObject(idle, this);
    WayfoldToolkit::postDelayedNotificationNameObject(idle, this);
    WayfoldToolkit::postNotificationNameObject(soon, this);
    bool soonCameFirst = false;
    NotificationCenter::defaultCenter().addObserver(
        &soonCameFirst, [&](const Notification &) { soonCameFirst = !soonRecorder.received.isEmpty(); }, idle);
    QTRY_COMPARE(idleRecorder.received, QList<const void *>{this});
    NotificationCenter::defaultCenter().removeObserver(&soonCameFirst);
    QVERIFY(soonCameFirst);

    // Nothing is left behind: the next thing to arrive is what is posted next.
    WayfoldToolkit::postDelayedNotificationNameObject(idle, nullptr);
    QTRY_COMPARE(idleRecorder.received, (QList<const void *>{this, nullptr}));
}

void WayfoldToolkitTest::delayedPostsForTwoObjectsBothArrive()
{
    const QString name = QStringLiteral("ToolkitTestTwo");
    Recorder recorder(name);
    const int other = 0;
    WayfoldToolkit::postDelayedNotificationNameObject(name, this);
    WayfoldToolkit::postDelayedNotificationNameObject(name, &other);
    WayfoldToolkit::postDelayedNotificationNameObject(name, this);
    QTRY_COMPARE(recorder.received, (QList<const void *>{this, &other}));
}

QTEST_MAIN(WayfoldToolkitTest)
#include "WayfoldToolkitTest.moc"
