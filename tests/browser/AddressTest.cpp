#include "browser/Address.h"
#include "tests/support/TemporaryHome.h"

#include <QTest>

class AddressTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromUserInput_data();
    void fromUserInput();
    void refuses_data();
    void refuses();
    void homePath();
    void displayText_data();
    void displayText();
};

void AddressTest::fromUserInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address");

    QTest::newRow("host") << "example.com"
                          << "https://example.com/";
    QTest::newRow("host with blanks around") << "  example.com\n"
                                             << "https://example.com/";
    QTest::newRow("host and path") << "example.com/a/b?q=1#c"
                                   << "https://example.com/a/b?q=1#c";
    QTest::newRow("host and port") << "example.com:8443/x"
                                   << "https://example.com:8443/x";
    QTest::newRow("localhost and port") << "localhost:8000"
                                        << "http://localhost:8000/";
    QTest::newRow("localhost") << "localhost"
                               << "http://localhost/";
    QTest::newRow("below localhost") << "news.site.localhost:8000/a"
                                     << "http://news.site.localhost:8000/a";
    QTest::newRow("single name") << "intranet"
                                 << "http://intranet/";
    QTest::newRow("number") << "192.168.0.1"
                            << "http://192.168.0.1/";
    QTest::newRow("number and port") << "10.0.0.1:81/x"
                                     << "http://10.0.0.1:81/x";
    QTest::newRow("version 6 number") << "[::1]:8000/"
                                      << "http://[::1]:8000/";
    QTest::newRow("in the house") << "printer.local"
                                  << "http://printer.local/";
    QTest::newRow("other alphabets") << "bücher.example"
                                     << "https://xn--bcher-kva.example/";
    QTest::newRow("blanks after the host") << "example.com/a b"
                                           << "https://example.com/a%20b";
    QTest::newRow("http stays") << "http://example.com/"
                                << "http://example.com/";
    QTest::newRow("https stays") << "https://localhost/"
                                 << "https://localhost/";
    QTest::newRow("mail") << "mailto:ann@example.com"
                          << "mailto:ann@example.com";
    QTest::newRow("about") << "about:blank"
                           << "about:blank";
    QTest::newRow("file address") << "file:///tmp/a"
                                  << "file:///tmp/a";
    QTest::newRow("start page") << "wayfold:start"
                                << "wayfold:start";
    QTest::newRow("path") << "/tmp/a file.html"
                          << "file:///tmp/a%20file.html";
    QTest::newRow("user and host") << "ann@example.com/x"
                                   << "https://ann@example.com/x";
}

void AddressTest::fromUserInput()
{
    QFETCH(QString, typed);
    QFETCH(QString, address);
    QCOMPARE(QString::fromLatin1(Address::fromUserInput(typed).toEncoded()), address);
}

void AddressTest::refuses_data()
{
    QTest::addColumn<QString>("typed");

    QTest::newRow("nothing") << QString();
    QTest::newRow("blanks") << "  \t ";
    QTest::newRow("words") << "how to fold a map";
    QTest::newRow("a word and an address") << "see example.com";
    QTest::newRow("script") << "javascript:alert(1)";
    QTest::newRow("script in capitals") << "JavaScript:alert(1)";
    QTest::newRow("a question") << "?";
    QTest::newRow("port out of range") << "example.com:123456";
}

void AddressTest::refuses()
{
    QFETCH(QString, typed);
    QVERIFY2(!Address::fromUserInput(typed).isValid(), qPrintable(Address::fromUserInput(typed).toString()));
}

void AddressTest::homePath()
{
    const TemporaryHome home;
    QCOMPARE(Address::fromUserInput(QStringLiteral("~/a.html")).toLocalFile(), home.path(QStringLiteral("a.html")));
    QCOMPARE(Address::fromUserInput(QStringLiteral("~")).toLocalFile(), home.path());
}

void AddressTest::displayText_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");

    QTest::newRow("page") << "http://example.com/a"
                          << "http://example.com/a";
    QTest::newRow("no page") << ""
                             << "";
    QTest::newRow("blank page") << "about:blank"
                                << "";
    QTest::newRow("start page") << "wayfold:start"
                                << "";
    QTest::newRow("password") << "http://ann:secret@example.com/"
                              << "http://ann@example.com/";
}

void AddressTest::displayText()
{
    QFETCH(QString, address);
    QTEST(Address::displayText(QUrl(address)), "text");
}

QTEST_GUILESS_MAIN(AddressTest)
#include "AddressTest.moc"
