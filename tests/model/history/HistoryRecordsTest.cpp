#include "model/history/HistoryRecords.h"
#include "model/TextSearch.h"
#include "model/UUIDSearch.h"
#include "tests/model/ModelTestSupport.h"

#include <QtTest>
#include <limits>

namespace
{
constexpr qint64 referenceDate = 978307200000; // 1 January 2001, 00:00:00 GMT

// The only entry of such records.
qint64 visitedFor(const QByteArray &seconds)
{
    HistoryRecords records;
    records.append("title", "http://www.example.com/", seconds);
    return records.visited(0);
}

QString siteFor(const QByteArray &address)
{
    HistoryRecords records;
    records.append("title", address, "0");
    return records.siteName(records.site(0));
}
} // namespace

class HistoryRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void empty();
    void entries();
    void entriesWithoutTitleOrAddressAreNone();
    void byteOrderMarksInTexts();
    void visitTimes_data();
    void visitTimes();
    void timesBeyondAllCalendars();
    void datesAreLocal();
    void sites_data();
    void sites();
    void sameSiteSameNumber();
    void searches();
    void whatIsNoAddressIsNotSearchedButKept();
    void identifiers();
    void entriesAsTheGeneralWayReadsThem_data();
    void entriesAsTheGeneralWayReadsThem();
    void takenOver();
    void takenOverIfSame();
    void formerOnesMayGo();
    void waste();
    void longTexts();
};

void HistoryRecordsTest::empty()
{
    const HistoryRecords records;
    QCOMPARE(records.count(), 0U);
    QCOMPARE(records.wasted(), 0.0);
    QVERIFY(records.siteName(HistoryRecords::noSite).isNull());
}

void HistoryRecordsTest::entries()
{
    HistoryRecords records;
    QVERIFY(records.append("Caf\xc3\xa9", "http://www.example.com/caf%C3%A9", "100.5"));
    QVERIFY(records.append("Other", "no address", ""));
    QVERIFY(records.append("Caf\xc3\xa9", "http://www.example.com/caf%C3%A9", "100.5"));
    QCOMPARE(records.count(), 3U); // no check for duplicates
    QCOMPARE(records.title(0), QString::fromUtf8("Caf\xc3\xa9"));
    QCOMPARE(records.address(0), QString("http://www.example.com/caf%C3%A9"));
    QCOMPARE(records.visited(0), referenceDate + 100500);
    QCOMPARE(records.siteName(records.site(0)), QString("example.com"));
    QCOMPARE(records.title(1), QString("Other"));
    QCOMPARE(records.address(1), QString("no address"));
    QCOMPARE(records.visited(1), referenceDate);
    QCOMPARE(records.site(1), HistoryRecords::noSite);
    QCOMPARE(records.title(2), records.title(0));
}

void HistoryRecordsTest::entriesWithoutTitleOrAddressAreNone()
{
    HistoryRecords records;
    QVERIFY(!records.append("", "http://www.example.com/", "1"));
    QVERIFY(!records.append("title", "", "1"));
    QVERIFY(!records.append("", "", ""));
    QCOMPARE(records.count(), 0U);
    QVERIFY(records.append(" ", " ", ""));
    QCOMPARE(records.count(), 1U);
}

void HistoryRecordsTest::byteOrderMarksInTexts()
{
    HistoryRecords records;
    records.append("\xef\xbb\xbfTitle", "\xef\xbb\xbf/path", "0");
    records.append("\xef\xbb\xbf", "http://www.example.com/", "0");
    QCOMPARE(records.title(0), QStringLiteral("\ufeffTitle"));
    QCOMPARE(records.address(0), QStringLiteral("\ufeff/path"));
    QCOMPARE(records.title(1), QStringLiteral("\ufeff"));
}

void HistoryRecordsTest::visitTimes_data()
{
    QTest::addColumn<QByteArray>("seconds");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("0") << QByteArray("0") << referenceDate;
    QTest::newRow("none") << QByteArray() << referenceDate;
    QTest::newRow("no number") << QByteArray("yesterday") << referenceDate;
    QTest::newRow("fraction") << QByteArray("86400.25") << referenceDate + 86400250;
    QTest::newRow("before 2001") << QByteArray("-1.5") << referenceDate - 1500;
    QTest::newRow("before 1970") << QByteArray("-978307201") << qint64(-1000);
    QTest::newRow("a thousandth is not rounded up") << QByteArray("-978307200.0004") << qint64(-1);
    QTest::newRow("with an exponent") << QByteArray("1e3") << referenceDate + 1000000;
    QTest::newRow("blanks around") << QByteArray(" 5 ") << referenceDate + 5000;
    QTest::newRow("something behind") << QByteArray("5 or so") << referenceDate + 5000;
    QTest::newRow("plus") << QByteArray("+5") << referenceDate + 5000;
}

void HistoryRecordsTest::visitTimes()
{
    QFETCH(QByteArray, seconds);
    QFETCH(qint64, expected);
    QCOMPARE(visitedFor(seconds), expected);
}

void HistoryRecordsTest::timesBeyondAllCalendars()
{
    for (const QByteArray &seconds : {QByteArray("1e300"), QByteArray("-1e300"), QByteArray("1e12"),
                                      QByteArray("1e999"), QByteArray("9").repeated(400)}) {
        HistoryRecords records;
        records.append("title", "http://www.example.com/", seconds);
        QCOMPARE(records.visited(0), HistoryRecords::noDate);
    }
    QCOMPARE(HistoryRecords::timestampFromSeconds(std::numeric_limits<double>::quiet_NaN()), HistoryRecords::noDate);
    QCOMPARE(HistoryRecords::timestampFromSeconds(std::numeric_limits<double>::infinity()), HistoryRecords::noDate);
    QCOMPARE(HistoryRecords::timestampFromSeconds(1e11), qint64(100000000000000) + referenceDate);
}

void HistoryRecordsTest::datesAreLocal()
{
    HistoryRecords records;
    records.append("title", "http://www.example.com/", "1000");
    const auto entry = WayfoldHistoryURL::bookmarkFromRecord(records, 0);
    QCOMPARE(entry->lastVisitedDate().timeSpec(), Qt::LocalTime);
    QCOMPARE(entry->lastVisitedDate().toMSecsSinceEpoch(), referenceDate + 1000000);
    records.append("title", "http://www.example.com/", "1e99");
    QVERIFY(!WayfoldHistoryURL::bookmarkFromRecord(records, 1)->lastVisitedDate().isValid());
}

void HistoryRecordsTest::sites_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QString>("site");
    const auto row = [](const QByteArray &address, const QString &site) { QTest::newRow(address) << address << site; };
    row("http://www.example.com/", "example.com");
    row("http://example.com", "example.com");
    row("http://a.b.example.com:80/x?y#z", "b.example.com");
    row("http://user:word@www.example.com/", "example.com");
    row("http://WWW.Example.COM/", "Example.COM");
    row("http://192.168.0.1/", "192.168.0.1");
    row("http://[::1]/", "::1");
    row("http://localhost/", "localhost");
    row("//www.example.com/", "example.com");
    row("file:///etc/hosts", QString());
    row("mailto:ann@example.com", QString());
    row("about:blank", QString());
    row("no address", QString());
    row("http://www.ex\xc3\xa4mple.com/", QString());
    row("http:///", QString());
}

void HistoryRecordsTest::sites()
{
    QFETCH(QByteArray, address);
    QFETCH(QString, site);
    QCOMPARE(siteFor(address), site);
    QCOMPARE(siteFor(address).isNull(), site.isNull());
}

void HistoryRecordsTest::sameSiteSameNumber()
{
    HistoryRecords records;
    for (const char *address : {"http://www.a.example/1", "http://b.example/", "http://news.a.example/", "file:///",
                                "http://www.a.example/2", "http://www.A.example/"})
        records.append("title", address, "0");
    QCOMPARE(records.site(2), records.site(0));
    QCOMPARE(records.site(4), records.site(0));
    QVERIFY(records.site(1) != records.site(0));
    QCOMPARE(records.site(3), HistoryRecords::noSite);
    QVERIFY(records.site(5) != records.site(0)); // letter case is kept
    for (unsigned i = 0; i < records.count(); ++i)
        QVERIFY(records.site(i) < records.siteCount());
}

void HistoryRecordsTest::searches()
{
    HistoryRecords records;
    records.append("Morning News", "http://www.example.com/Page", "0");
    const auto isFound = [&](const QString &text) { return records.matches(0, TextSearch(text)); };
    QVERIFY(isFound("morning"));
    QVERIFY(isFound("EXAMPLE"));
    QVERIFY(isFound("page"));
    QVERIFY(isFound("g n"));
    QVERIFY(!isFound("evening"));
    QVERIFY(!isFound("newshttp")); // title and address are two texts
    QVERIFY(!isFound(QString("news") + QChar() + "http"));
    QVERIFY(!isFound(""));
}

void HistoryRecordsTest::whatIsNoAddressIsNotSearchedButKept()
{
    HistoryRecords records;
    records.append("title", "no address", "0");
    QVERIFY(!records.matches(0, TextSearch("address")));
    QVERIFY(records.isWanted(0, UUIDSearch({"no address"})));
}

void HistoryRecordsTest::identifiers()
{
    HistoryRecords records;
    records.append("http://a.example/", "http://b.example/", "0");
    QVERIFY(records.isWanted(0, UUIDSearch({"x", "http://b.example/"})));
    QVERIFY(!records.isWanted(0, UUIDSearch({"http://a.example/", "http://B.example/", "http://b.example"})));
}

void HistoryRecordsTest::entriesAsTheGeneralWayReadsThem_data()
{
    QTest::addColumn<QByteArray>("address");
    for (const char *address : {"http://www.example.com/",
                                "http://www.example.com:/",
                                "http://www.example.com:80x/",
                                "http://www.example.com?q",
                                "http://www.example.com#f#g",
                                "http://a_b.example.com/",
                                "http://www.example.com/%zz",
                                "http://-/",
                                "http://.../",
                                "http://www.example.com/[x]",
                                "http://www.example.com/{x}",
                                "HTTP://www.example.com/",
                                "1http://www.example.com/",
                                "http:www.example.com",
                                "http:/www.example.com/",
                                "http://www.example.com/ ",
                                "http://user@www.example.com/",
                                "http://www.example.com/\xc3\xa9",
                                "javascript:void(0)",
                                "http://www.example.com/a|b",
                                "x://y",
                                "://y",
                                "http://www.example.com\\",
                                "http://%41.example.com/",
                                "http://a..b.c/",
                                "http://1.2.3.4.5/"})
        QTest::newRow(address) << QByteArray(address);
}

void HistoryRecordsTest::entriesAsTheGeneralWayReadsThem()
{
    QFETCH(QByteArray, address);
    const auto read = WayfoldHistoryURL::bookmarkFromDictionary(
        {{"", QString::fromUtf8(address)}, {"title", "Title"}, {"lastVisitedDate", "12.5"}});
    HistoryRecords records;
    QVERIFY(records.append("Title", address, "12.5"));
    const auto made = WayfoldHistoryURL::bookmarkFromRecord(records, 0);
    QVERIFY(made->isEqual(read));
    QCOMPARE(made->valueAsString(), read->valueAsString());
    QCOMPARE(made->url(), read->url());
    QCOMPARE(made->uuid(), read->uuid());
    QCOMPARE(made->lastVisitedDate(), read->lastVisitedDate());
    QCOMPARE(made->trackedHostName(), read->trackedHostName());
    QCOMPARE(made->trackedHostName().isNull(), read->trackedHostName().isNull());
    for (const QString &part : {QString::fromUtf8(address), QString("example"), QString("Title")})
        QCOMPARE(records.matches(0, TextSearch(part)), read->matchesSubstring(part));
}

void HistoryRecordsTest::takenOver()
{
    HistoryRecords former;
    for (int i = 0; i < 10; ++i)
        former.append("Title " + QByteArray::number(i), "http://www.site" + QByteArray::number(i) + ".example/",
                      QByteArray::number(i));
    HistoryRecords records(former, 11);
    QCOMPARE(records.count(), 0U);
    records.append("New", "http://www.site3.example/new", "99");
    records.appendFrom(former, 2, 4);
    records.appendFrom(former, 5, 5);
    records.appendFrom(former, 9, 10);
    QCOMPARE(records.count(), 4U);
    QCOMPARE(records.title(0), QString("New"));
    QCOMPARE(records.title(1), QString("Title 2"));
    QCOMPARE(records.address(2), QString("http://www.site3.example/"));
    QCOMPARE(records.visited(3), referenceDate + 9000);
    QCOMPARE(records.site(0), records.site(2)); // one numbering for both
    QCOMPARE(records.siteName(records.site(3)), QString("site9.example"));
    QCOMPARE(former.count(), 10U);
    QCOMPARE(former.title(9), QString("Title 9"));
}

void HistoryRecordsTest::takenOverIfSame()
{
    HistoryRecords former;
    former.append("A", "http://a.example/", "1.5");
    former.append("BC", "D", "0");
    HistoryRecords records(former, 2);
    QVERIFY(!records.appendIfSame(former, 0, "B", "http://a.example/", "1.5"));
    QVERIFY(!records.appendIfSame(former, 0, "A", "http://b.example/", "1.5"));
    QVERIFY(!records.appendIfSame(former, 0, "A", "http://a.example/", "2"));
    QVERIFY(!records.appendIfSame(former, 0, "", "", ""));
    QVERIFY(!records.appendIfSame(former, 1, "B", "CD", "0"));
    QCOMPARE(records.count(), 0U);
    QVERIFY(records.appendIfSame(former, 0, "A", "http://a.example/", "1.50"));
    QVERIFY(records.appendIfSame(former, 1, "BC", "D", ""));
    QCOMPARE(records.count(), 2U);
    QCOMPARE(records.title(0), QString("A"));
    QCOMPARE(records.address(1), QString("D"));
}

void HistoryRecordsTest::formerOnesMayGo()
{
    auto former = std::make_unique<HistoryRecords>();
    former->append("Title", "http://www.example.com/", "1");
    HistoryRecords records(*former, 1);
    records.appendFrom(*former, 0, 1);
    former.reset();
    QCOMPARE(records.title(0), QString("Title"));
    QCOMPARE(records.siteName(records.site(0)), QString("example.com"));
}

void HistoryRecordsTest::waste()
{
    HistoryRecords former;
    for (int i = 0; i < 4; ++i)
        former.append("Title", "http://www.example.com/", "1");
    QCOMPARE(former.wasted(), 0.0);
    HistoryRecords half(former, 2);
    half.appendFrom(former, 0, 2);
    QCOMPARE(half.wasted(), 0.5);
    const HistoryRecords none(former, 0);
    QCOMPARE(none.wasted(), 1.0);
}

void HistoryRecordsTest::longTexts()
{
    const QByteArray title = QByteArray("long title ").repeated(300000); // more than a piece of memory holds
    const QByteArray address = "http://www.example.com/" + QByteArray("x").repeated(3000000);
    HistoryRecords records;
    records.append("before", "http://a.example/", "0");
    QVERIFY(records.append(title, address, "0"));
    records.append("after", "http://b.example/", "0");
    QCOMPARE(records.title(1).toUtf8(), title);
    QCOMPARE(records.address(1).toUtf8(), address);
    QVERIFY(records.matches(1, TextSearch("TITLE LONG")));
    QCOMPARE(records.title(0), QString("before"));
    QCOMPARE(records.title(2), QString("after"));
}

QTEST_MAIN(HistoryRecordsTest)
#include "HistoryRecordsTest.moc"
