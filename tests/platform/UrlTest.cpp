#include "platform/base/Url.h"

#include <QDir>
#include <QTest>
#include <random>
#include <uriparser/Uri.h>

class UrlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pieces_data();
    void pieces();
    void refused_data();
    void refused();
    void everyCharacter();
    void keepsTheText_data();
    void keepsTheText();
    void noneAnswersNone();
    void equality();
    void copiesShareTheText();
    void hostViewPointsIntoTheText();
    void fileURLs_data();
    void fileURLs();
    void fileURLOfARelativePath();
    void plainAddressesAreTheParsersAddresses();
    void plainAddresses_data();
    void plainAddresses();
};

// A null QString in a table means that the answer is none.
static void compare(const QString &answer, const QString &expected)
{
    QCOMPARE(answer, expected);
    QCOMPARE(answer.isNull(), expected.isNull());
}

void UrlTest::pieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    const QString none;
    const QString empty = QStringLiteral("");

    QTest::newRow("plain") << "http://example.com/a/b"
                           << "http"
                           << "example.com"
                           << "/a/b";
    QTest::newRow("no path") << "http://example.com"
                             << "http"
                             << "example.com" << empty;
    QTest::newRow("everything") << "https://ann:secret@example.com:8080/a;b?c=d#e"
                                << "https"
                                << "example.com"
                                << "/a;b";
    QTest::newRow("at sign in the path") << "http://example.com/@a"
                                         << "http"
                                         << "example.com"
                                         << "/@a";
    QTest::newRow("case is kept") << "HTTP://Shop.Example.COM/A"
                                  << "HTTP"
                                  << "Shop.Example.COM"
                                  << "/A";
    QTest::newRow("numeric host") << "http://192.168.0.1/"
                                  << "http"
                                  << "192.168.0.1"
                                  << "/";
    QTest::newRow("IPv6 host") << "http://ann@[2001:db8::1]:80/x"
                               << "http"
                               << "2001:db8::1"
                               << "/x";
    QTest::newRow("no labels") << "http://localhost:80"
                               << "http"
                               << "localhost" << empty;
    QTest::newRow("empty labels") << "http://a..b/"
                                  << "http"
                                  << "a..b"
                                  << "/";
    QTest::newRow("trailing dot") << "http://example.com./"
                                  << "http"
                                  << "example.com."
                                  << "/";
    QTest::newRow("escaped host") << "http://ex%41mple.com/"
                                  << "http"
                                  << "ex%41mple.com"
                                  << "/";
    QTest::newRow("empty host") << "http:///x"
                                << "http" << none << "/x";
    QTest::newRow("mail") << "mailto:ann,bob?cc=cy&subject=Hello%20there"
                          << "mailto" << none << none;
    QTest::newRow("mail without people") << "mailto:?subject=Hi"
                                         << "mailto" << none << none;
    QTest::newRow("script") << "javascript:void(0)"
                            << "javascript" << none << none;
    QTest::newRow("only a scheme") << "x:"
                                   << "x" << none << none;
    QTest::newRow("scheme and path") << "x:/y"
                                     << "x" << none << "/y";
    QTest::newRow("file") << "file:///home/ann/a%20b.txt"
                          << "file" << none << "/home/ann/a b.txt";
    QTest::newRow("file in UTF-8") << "file:///caf%C3%A9"
                                   << "file" << none << QStringLiteral("/caf\u00e9");
    QTest::newRow("file not in UTF-8") << "file:///caf%E9"
                                       << "file" << none << none;
    QTest::newRow("relative") << "a/b?c" << none << none << "a/b";
    QTest::newRow("relative with a host") << "//example.com/a" << none << "example.com"
                                          << "/a";
    QTest::newRow("only a fragment") << "#top" << none << none << empty;
    QTest::newRow("colon in the query") << "?a://b/c" << none << none << empty;
    QTest::newRow("brackets in the query") << "http://example.com/?a[0]=b"
                                           << "http"
                                           << "example.com"
                                           << "/";
    QTest::newRow("brackets in the path") << "http://example.com/[a]"
                                          << "http"
                                          << "example.com"
                                          << "/[a]";
    QTest::newRow("brackets in the fragment") << "http://example.com/#[a]"
                                              << "http"
                                              << "example.com"
                                              << "/";
    QTest::newRow("brackets beside an IPv6 host") << "http://[::1]/[a]?[b]"
                                                  << "http"
                                                  << "::1"
                                                  << "/[a]";
    QTest::newRow("brackets in the user part") << "http://a[b]@example.com/"
                                               << "http"
                                               << "example.com"
                                               << "/";
    QTest::newRow("brackets in a relative query") << "?http://[a" << none << none << empty;
}

void UrlTest::pieces()
{
    QFETCH(QString, text);
    QFETCH(QString, scheme);
    QFETCH(QString, host);
    QFETCH(QString, path);

    const Url url = Url::URLWithString(text);
    QVERIFY(!url.isNull());
    QCOMPARE(url.absoluteString(), text);
    compare(url.scheme(), scheme);
    compare(url.host(), host);
    QCOMPARE(url.hostView(), host);
    compare(url.path(), path);
    QCOMPARE(url.isFileURL(), scheme == QLatin1String("file"));
}

void UrlTest::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << QString();
    QTest::newRow("empty") << "";
    QTest::newRow("blank in the path") << "http://example.com/a b";
    QTest::newRow("blank before") << " http://example.com/";
    QTest::newRow("line end behind") << "http://example.com/\n";
    QTest::newRow("NUL") << QStringLiteral("http://example.com/") + QChar(0) + u'a';
    QTest::newRow("beyond ASCII") << QStringLiteral("http://example.com/caf\u00e9");
    QTest::newRow("host beyond ASCII") << QStringLiteral("http://b\u00fccher.example/");
    QTest::newRow("broken escape") << "http://example.com/%zz";
    QTest::newRow("escape cut short") << "http://example.com/%4";
    QTest::newRow("lone percent sign") << "http://example.com/%";
    QTest::newRow("port of letters") << "http://example.com:x/";
    QTest::newRow("two fragments") << "http://example.com/#a#b";
    QTest::newRow("brackets in the host") << "http://exa[mp]le.com/";
    QTest::newRow("bracket left open") << "http://[::1/";
    QTest::newRow("scheme with a digit first") << "1a:b";
}

void UrlTest::refused()
{
    QFETCH(QString, text);
    QVERIFY(Url::URLWithString(text).isNull());
}

void UrlTest::everyCharacter()
{
    const QString refused = QStringLiteral("<>\"{}|\\^`%");
    for (int c = 1; c < 0x180; c++) {
        const Url url = Url::URLWithString(QStringLiteral("http://example.com/?a") + QChar(c) + u'b');
        const bool mayStand = c > 0x20 && c < 0x7f && !refused.contains(QChar(c));
        QVERIFY2(url.isNull() != mayStand, qPrintable(QString::number(c)));
    }
}

void UrlTest::keepsTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letter case") << "HtTp://ExAmPlE.CoM/%c3%A9";
    QTest::newRow("dots") << "http://example.com/a/../b/./c//d";
    QTest::newRow("default port") << "http://example.com:80";
    QTest::newRow("empty parts") << "http://example.com:/?#";
}

void UrlTest::keepsTheText()
{
    QFETCH(QString, text);
    QCOMPARE(Url::URLWithString(text).absoluteString(), text);
}

void UrlTest::noneAnswersNone()
{
    const Url none;
    QVERIFY(none.isNull());
    QVERIFY(none.absoluteString().isNull());
    QVERIFY(none.scheme().isNull());
    QVERIFY(none.host().isNull());
    QVERIFY(none.hostView().isNull());
    QVERIFY(none.path().isNull());
    QVERIFY(!none.isFileURL());
}

void UrlTest::equality()
{
    const Url url = Url::URLWithString("http://example.com/");
    QCOMPARE(url, Url::URLWithString("http://example.com/"));
    QVERIFY(url != Url::URLWithString("http://EXAMPLE.com/"));
    QVERIFY(url != Url::URLWithString("http://example.com"));
    QVERIFY(url != Url());
    QVERIFY(Url() != url);
    QCOMPARE(Url(), Url());
    QVERIFY(!Url::URLWithString("FILE:///a").isFileURL());
}

void UrlTest::copiesShareTheText()
{
    Url url = Url::URLWithString("http://example.com/");
    const Url copy = url;
    QCOMPARE(copy.absoluteString().constData(), url.absoluteString().constData());
    url = Url();
    QCOMPARE(copy.host(), "example.com");
}

void UrlTest::hostViewPointsIntoTheText()
{
    const QString text = QStringLiteral("http://ann@example.com/");
    const Url url = Url::URLWithString(text);
    QCOMPARE(url.hostView().data(), text.constData() + 11);
}

void UrlTest::fileURLs_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "/home/ann/a.txt"
                           << "file:///home/ann/a.txt";
    QTest::newRow("root") << "/"
                          << "file:///";
    QTest::newRow("blank") << "/a b"
                           << "file:///a%20b";
    QTest::newRow("beyond ASCII") << QStringLiteral("/caf\u00e9") << "file:///caf%C3%A9";
    QTest::newRow("signs of an address") << "/a?b#c%d[e]"
                                         << "file:///a%3Fb%23c%25d%5Be%5D";
    QTest::newRow("null") << QString() << QString();
    QTest::newRow("empty") << "" << QString();
}

void UrlTest::fileURLs()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    const Url url = Url::fileURLWithPath(path);
    compare(url.absoluteString(), text);
    if (text.isNull())
        return;
    QVERIFY(url.isFileURL());
    QCOMPARE(url.path(), path);
}

void UrlTest::fileURLOfARelativePath()
{
    QCOMPARE(Url::fileURLWithPath("a b.txt").path(), QDir::currentPath() + "/a b.txt");
}

// What is called plain is not shown to the parser, so it must be nothing that the parser would take otherwise.
void UrlTest::plainAddressesAreTheParsersAddresses()
{
    const QByteArrayList pieces = {"http", "HTTPS", "a+b",  "1x", ":",  "//", "/", "?",  "#",    "@",    "%41",    "%4",
                                   "[",    "]",     "host", ".",  "-",  "_",  "~", "80", "=&;",  "(x)*", "!",      "'",
                                   "|",    "\\",    "^",    "`",  "\"", "<",  ">", " ",  "\x7f", "\xe4", "1.2.3.4"};
    std::mt19937 random(20260101);
    int plain = 0;
    for (int run = 0; run < 200'000; ++run) {
        QByteArray text = run % 2 ? QByteArray("http://host") : QByteArray();
        for (unsigned length = random() % 8; length > 0; --length)
            text += pieces[int(random() % unsigned(pieces.size()))];
        Url::Host host;
        if (!Url::isPlainAddress(text, &host))
            continue;
        ++plain;
        UriUriA parsed;
        const char *error = nullptr;
        QVERIFY2(uriParseSingleUriExA(&parsed, text.constData(), text.constData() + text.size(), &error) == URI_SUCCESS,
                 text.constData());
        QCOMPARE(host.start, parsed.hostText.first - text.constData());
        QCOMPARE(host.length, parsed.hostText.afterLast - parsed.hostText.first);
        QCOMPARE(Url::URLWithString(QString::fromLatin1(text)).scheme().toLatin1(),
                 QByteArray(parsed.scheme.first, parsed.scheme.afterLast - parsed.scheme.first));
        uriFreeUriMembersA(&parsed);
    }
    QVERIFY(plain > 1000);
}

void UrlTest::plainAddresses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("plain");
    QTest::newRow("page") << QByteArray("https://news.example.com/a%20b/?c=d#e") << true;
    QTest::newRow("port") << QByteArray("http://localhost:8080") << true;
    QTest::newRow("every kind of character in the scheme") << QByteArray("x-a+b.1://h/") << true;
    QTest::newRow("scheme that begins with a digit") << QByteArray("1x://h/") << false;
    QTest::newRow("user") << QByteArray("http://ann@example.com/") << false;
    QTest::newRow("no host") << QByteArray("file:///home/ann") << false;
    QTest::newRow("mail") << QByteArray("mailto:ann@example.com") << false;
    QTest::newRow("broken escape") << QByteArray("http://example.com/%4") << false;
    QTest::newRow("two fragments") << QByteArray("http://example.com/#a#b") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void UrlTest::plainAddresses()
{
    QFETCH(QByteArray, text);
    Url::Host host;
    QTEST(Url::isPlainAddress(text, &host), "plain");
}

QTEST_GUILESS_MAIN(UrlTest)
#include "UrlTest.moc"
