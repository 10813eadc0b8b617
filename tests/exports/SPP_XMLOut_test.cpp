/*
 * Checks the XML export against a small database of three playgrounds: which inspections are
 * offered, which rows are read for the playgrounds chosen, and which bytes reach the disk. The
 * fixture fills objects and findings, and its tests call xmlPruefungen, xmlObjekte, xmlInhalt or
 * xmlExport on them and compare counts, messages and file contents. xmlObjekte supplies the rows
 * that xmlInhalt turns into text, and that pair is held to the same bytes as xmlExport writes.
 * Further tests cover refused characters, a folder swapped during the export and, without a
 * database, the building of file names.
 */
#include "exports/SPP_XMLOut.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using namespace exports;
using core::Record;

namespace {

// Playground 100 (customer 5) inspected on 05.03.2024 without a report, with a swing whose findings carry
// markup characters; playground 200 (customer 6) inspected the same day, reported already; playground 300
// of tenant 2. A finding outside the period and a deleted one stay out.
class XmlExport : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A failed ASSERT in the base set-up only leaves that function, so it is checked here
        // before anything is inserted.
        if (HasFatalFailure()) return;
        // Gruppe ties an object to its playground: 100 carries its own number there, 101 and 102
        // carry 100. The ampersand in ObjektStandort gives each object a character that XML has to
        // escape.
        auto objekt = [&](int nr, int gruppe, int art, const QString& name, int mandant, int kunde) {
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", mandant}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art},
                                                         {"TreeTitle", name}, {"ObjektBezeichnung", name}, {"LfdNr_VAKO001", kunde},
                                                         {"ObjektIdNr", QStringLiteral("SP-%1").arg(nr)}, {"ObjektStandort", QStringLiteral("Park & Teich")}});
        };
        auto befund = [&](int nr, int objekt, int art, int mandant, int kunde, QDateTime prf, int fk, const QString& kurz, Record extra = {}) {
            Record r{{"Mandant", mandant}, {"LfdNr", nr},       {"LfdNr_VAKO010", objekt}, {"ObjektArt", art}, {"LfdNr_VAKO001", kunde},
                     {"Prf_Datum", prf},   {"Fehlerklasse", fk}, {"Kurztext", kurz},        {"Befund_Art", "HU"}};
            // The extra fields are laid over the base values, so a call can add Befund1, LoeDat or
            // Bericht without a further parameter.
            for (int i = 0; i < extra.size(); ++i) r.set(extra.fields().at(i), extra.values().at(i));
            testsupport::mitGenannten(conn(), "VAKO020", r);
        };
        // The time of day matters: the tests ask for 05.03.2024 as a plain date, and a finding
        // stamped 16:45 must still fall inside that one-day period.
        const QDateTime tag(QDate(2024, 3, 5), QTime(16, 45));
        objekt(100, 100, 1, QStringLiteral("Spielplatz <Nord>"), 1, 5);
        objekt(101, 100, 2, QStringLiteral("Schaukel \"Max\""), 1, 5);
        objekt(102, 100, 2, QStringLiteral("Rutsche"), 1, 5);
        objekt(200, 200, 1, QStringLiteral("Süd"), 1, 6);
        objekt(201, 200, 2, QStringLiteral("Bank"), 1, 6);
        objekt(300, 300, 1, QStringLiteral("Fremd"), 2, 5);
        befund(1, 100, 1, 1, 5, tag, 3, QStringLiteral("Hauptuntersuchung"));
        befund(2, 101, 2, 1, 5, tag, 3, QStringLiteral("Kette < 5 mm & rostig"),
               Record{{"Befund1", QStringLiteral("Zeile 1\r\nZeile 2 \"ä\"")}, {"Bildnummer", "B020_2"}});
        // Same time, one day before the period: this row would turn up if the lower bound were too
        // wide.
        befund(3, 101, 2, 1, 5, tag.addDays(-1), 2, QStringLiteral("Vortag"));
        befund(4, 102, 2, 1, 5, tag, 4, QStringLiteral("gelöscht"), Record{{"LoeDat", tag}});
        // Bericht is set on the finding at the playground itself, while finding 6 on its bench
        // stays without it. The playground has to count as reported all the same.
        befund(5, 200, 1, 1, 6, tag, 1, QStringLiteral("HU Süd"), Record{{"Bericht", tag}});
        befund(6, 201, 2, 1, 6, tag, 1, QStringLiteral("Bank ok"));
        befund(7, 300, 1, 2, 5, tag, 1, QStringLiteral("fremd"));
    }
};

TEST_F(XmlExport, ListsTheUnreportedInspectionsOfTheTenant) {
    const db::Rows p = xmlPruefungen(dm(), QDate(2024, 3, 5), QDate(2024, 3, 5));
    // Playground 200 drops out through Bericht on finding 5 and 300 through its tenant, so 100
    // alone remains.
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p.first().toInt("objnr"), 100);
    EXPECT_TRUE(xmlPruefungen(dm(), QDate(2024, 3, 6), QDate(2024, 3, 7)).isEmpty());
}

TEST_F(XmlExport, ClientModeKeepsToTheActiveCustomer) {
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 6);
    // Customer 6 has only playground 200, which is reported, and the open inspection of 100
    // belongs to customer 5.
    EXPECT_TRUE(xmlPruefungen(dm(), QDate(2024, 3, 5), QDate(2024, 3, 5)).isEmpty());
    QList<int> objekte;
    // Both playgrounds are asked for, but the rows of 100 are held back because of their customer.
    // Object 200 comes although finding 5 has Bericht set, so xmlObjekte does not leave out
    // reported inspections as the list does.
    for (const db::Row& r : xmlObjekte(dm(), {100, 200}, QDate(2024, 3, 5), QDate(2024, 3, 5))) objekte << r.toInt("LfdNr");
    EXPECT_EQ(objekte, (QList<int>{200, 201}));
}

TEST_F(XmlExport, FileMatchesTheExpectedBytesAndIsWellFormed) {
    const QDate tag(2024, 3, 5);
    const QList<int> plaetze{100, 200};
    int n = -1;
    const QString pfad = dir_.path() + QStringLiteral("/E1_K5_2403051645.XML");
    QString fehler;
    ASSERT_TRUE(xmlExport(dm(), pfad, plaetze, tag, tag, &n, &fehler)) << fehler.toStdString();
    // The count is of playgrounds, not findings: the four findings in the period lie on 100, 101,
    // 200 and 201, and the result is 2.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(testsupport::readAll(pfad), testsupport::readAll(QStringLiteral(QUORVIK_FIXTURES "/spp_export.xml")));
    // QProcess::execute returns the exit code, or a negative value when the program cannot be
    // started, so xmllint has to be installed for this to pass.
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), pfad}), 0);
    // the rows held write the same bytes
    EXPECT_EQ(xmlInhalt(xmlObjekte(dm(), plaetze, tag, tag)), testsupport::readAll(pfad));
}

// A value XML cannot hold leaves no file, and an existing one as it was; the message names where it stands.
TEST_F(XmlExport, ARefusedValueLeavesTheFileAsItWas) {
    const QDate tag(2024, 3, 5);
    const QString pfad = dir_.path() + QStringLiteral("/E1_K5_2403051645.XML");
    testsupport::writeFile(pfad, "alt");
    // The bad character sits in a finding of the second playground, so the refusal has to hold
    // even though the first one could be written.
    conn().execute(QStringLiteral("UPDATE VAKO020 SET Kurztext = ? WHERE LfdNr = ?"), {QStringLiteral("Kette\x01rostig"), 6});
    QString fehler;
    int n = -1;
    EXPECT_FALSE(xmlExport(dm(), pfad, {100, 200}, tag, tag, &n, &fehler));
    EXPECT_EQ(fehler, xmlZeichenFehler(QStringLiteral("Objekt 201, Befund 6, Feld \"Kurztext\" (Befund)")));
    EXPECT_EQ(testsupport::readAll(pfad), "alt");
    // QDir::Hidden makes the listing include dot files, so a temporary file left beside the target
    // would show up as well.
    EXPECT_EQ(QDir(dir_.path()).entryList({"*E1_K5*"}, QDir::Files | QDir::Hidden), QStringList{"E1_K5_2403051645.XML"});
}

// The export folder swapped for a link to a folder outside once it was checked, before the file is written:
// the file goes into the folder checked, nothing lands out there.
TEST_F(XmlExport, AFolderSwappedForALinkAfterItsCheckGetsTheFileNothingLandsOutside) {
    // The link starts out as Export.tausch; the exchange puts it under the name Export and moves
    // the real folder to Export.tausch. The outside folder already holds a file of the target's
    // name, so overwriting it would show as well as adding one.
    const QString echt = dir_.filePath("Export"), tausch = dir_.filePath("Export.tausch"), aussen = dir_.filePath("aussen");
    QDir().mkpath(echt);
    testsupport::writeFile(aussen + "/E1_K5_2403051645.XML", "aussen");
    ASSERT_TRUE(QFile::link(aussen, tausch));
    const auto tausche = [&] {
        // RENAME_EXCHANGE swaps the two names in one step, with no moment in which either is
        // absent, and needs both to exist. A second call restores the first state.
        return ::renameat2(AT_FDCWD, QFile::encodeName(echt).constData(), AT_FDCWD, QFile::encodeName(tausch).constData(), RENAME_EXCHANGE) == 0;
    };
    const std::string draussen = testsupport::ordnerInhalt(aussen);
    bool getauscht = false;
    // The hook runs inside xmlExport at the named step, which puts the swap between check and
    // write. It captures locals by reference, so it is cleared right after the call, before an
    // ASSERT can leave the test.
    core::haltepunkt = [&](const char* schritt) {
        if (qstrcmp(schritt, "xml.ordnerGeprueft") == 0) getauscht = tausche();
    };
    const QDate tag(2024, 3, 5);
    QString fehler;
    const bool ok = xmlExport(dm(), echt + "/E1_K5_2403051645.XML", {100, 200}, tag, tag, nullptr, &fehler);
    core::haltepunkt = nullptr;
    // Without these two checks the test could pass with no swap having taken place.
    ASSERT_TRUE(getauscht);
    ASSERT_TRUE(QFileInfo(echt).isSymLink());
    EXPECT_EQ(testsupport::ordnerInhalt(aussen), draussen) << "written out there";
    // Swapped back so that the path names the real folder again and the file can be read through
    // it.
    ASSERT_TRUE(tausche());
    EXPECT_TRUE(ok) << fehler.toStdString();
    EXPECT_EQ(testsupport::readAll(echt + "/E1_K5_2403051645.XML"), testsupport::readAll(QStringLiteral(QUORVIK_FIXTURES "/spp_export.xml")));
}

TEST_F(XmlExport, NothingChosenWritesTheEmptyEnvelope) {
    int n = -1;
    const QString pfad = dir_.path() + QStringLiteral("/leer.XML");
    ASSERT_TRUE(xmlExport(dm(), pfad, {}, QDate(2024, 3, 5), QDate(2024, 3, 5), &n, nullptr));
    EXPECT_EQ(n, 0);
    const QByteArray xml = testsupport::readAll(pfad);
    EXPECT_TRUE(xml.endsWith("<ehd:body>\r\n<Platz>\r\n</Platz>\r\n</ehd:body>\r\n</ehd:ehd>\r\n"));
    // a playground without findings in the period writes no element
    ASSERT_TRUE(xmlExport(dm(), pfad, {102}, QDate(2024, 3, 5), QDate(2024, 3, 5), &n, nullptr));
    // Object 102 has only the deleted finding 4, so the output must equal that of an empty choice
    // byte for byte.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(testsupport::readAll(pfad), xml);
}

// The export copies the engine's UTF-8 bytes where it can; a text it cannot copy as it stands goes the way
// every value went before (a QString). Both ways must write the same file and refuse the same texts.
TEST_F(XmlExport, TheEnginesBytesWriteWhatTheTextsWrite) {
    const QDate tag(2024, 3, 5);
    const QList<int> plaetze{100, 200};
    // A case gives its value either as text or as roh; once roh is set, text is not used. The last
    // member says whether both ways must refuse the value.
    struct Fall {
        const char* name;
        QString text;         // bound as a value
        const char* roh;      // or stored as these bytes (SQLite only: PostgreSQL refuses malformed UTF-8)
        bool abgelehnt;
    };
    // Only the control character and U+FFFF are refused, since XML 1.0 allows neither. The
    // malformed sequences are expected to be written, and there the agreement of both ways is what
    // counts.
    const Fall faelle[] = {
        {"markup", QStringLiteral("A & B <c> \"d\" 'e'"), nullptr, false},
        {"line ends and tab", QStringLiteral("Zeile\r\nZwei\tDrei\n"), nullptr, false},
        {"umlauts, euro, emoji", QString::fromUtf8("Grüße € \xF0\x9F\x98\x80 ß"), nullptr, false},
        {"no-break space at the ends", QString::fromUtf8("\xC2\xA0 Mitte \xC2\xA0"), nullptr, false},
        {"empty", QString(""), nullptr, false},
        {"byte order mark first", QString::fromUtf8("\xEF\xBB\xBFText"), nullptr, false},
        {"control character", QStringLiteral("Kette\x01rostig"), nullptr, true},
        {"U+FFFF", QString::fromUtf8("a\xEF\xBF\xBF"), nullptr, true},
        {"malformed sequence", {}, "C328", false},
        {"lone surrogate bytes", {}, "EDA080", false},
        {"truncated at the end", {}, "41E282", false},
        {"overlong slash", {}, "C0AF", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        if (f.roh) {
            if (conn().engine() != db::Engine::SQLite) continue;
            // The hex literal cast to TEXT stores the bytes without passing them through a QString
            // first. One arg call fills both places marked %1.
            conn().execute(testsupport::testaufbau(QStringLiteral("UPDATE VAKO020 SET Kurztext = CAST(X'%1' AS TEXT), Befund1 = CAST(X'%1' AS TEXT) WHERE LfdNr IN (2, 6)")
                               .arg(QLatin1String(f.roh))));
        } else {
            conn().execute(QStringLiteral("UPDATE VAKO020 SET Kurztext = ?, Befund1 = ? WHERE LfdNr IN (?, ?)"), {f.text, f.text, 2, 6});
        }
        const db::Rows vomServer = xmlObjekte(dm(), plaetze, tag, tag);
        // One row for each finding: 1, 2, 5 and 6. Finding 3 lies a day too early and finding 4 is
        // deleted.
        ASSERT_EQ(vomServer.size(), 4);
        // the same values, held as the program reads them
        db::Rows alsText;
        // Each row is rebuilt from its field names and the results of value(i), so the second set
        // rests on the values alone.
        for (const db::Row& r : vomServer) {
            QStringList namen;
            QVariantList werte;
            for (int i = 0; i < r.count(); ++i) namen << r.fieldName(i), werte << r.value(i);
            alsText << db::Row(std::make_shared<const db::RowLayout>(namen), werte);
        }
        QString fehler1, fehler2;
        int n1 = -1, n2 = -1;
        const QByteArray a = xmlInhalt(vomServer, &n1, &fehler1), b = xmlInhalt(alsText, &n2, &fehler2);
        EXPECT_EQ(a, b);
        // The messages are compared too, so a refused text has to be reported at the same place by
        // both ways.
        EXPECT_EQ(fehler1, fehler2);
        EXPECT_EQ(n1, n2);
        EXPECT_EQ(!fehler1.isEmpty(), f.abgelehnt) << fehler1.toStdString();
        if (!f.abgelehnt) {
            // Two outputs that had both lost the field would still be equal, so its presence is
            // checked separately.
            EXPECT_TRUE(a.contains("Kurztext=\"")) << a.toStdString();
        }
    }
}

TEST(XmlDatei, NameAndDefaultFolder) {
    // Folder and name are worked out without a connection, so a bare data module is enough.
    core::TDataModule01 dm;
    EXPECT_EQ(xmlExportOrdner(dm), QStringLiteral("c:\\jymgmbh\\daten\\export"));
    EXPECT_EQ(dm.paths.sDatExpDir, QStringLiteral("c:\\jymgmbh\\daten\\export"));
    // The stamp has two digits each for year, month, day, hour and minute: 09.12.2022 14:35:59
    // becomes 2212091435, with the seconds dropped. The closing backslash of the folder is not
    // doubled.
    EXPECT_EQ(xmlDateiName(QStringLiteral("d:\\export\\"), QStringLiteral("3"), QStringLiteral("10045"),
                           QDateTime(QDate(2022, 12, 9), QTime(14, 35, 59))),
              QStringLiteral("d:\\export\\E3_10045_2212091435.XML"));
    // a name that would leave the folder is refused, naming where it came from
    const QDateTime t(QDate(2022, 12, 9), QTime(14, 35));
    // The cases cover both kinds of slash, an absolute path and line breaks. The third member is
    // the word the message must contain: in the last case the workstation number is at fault, so
    // that is named instead of IdNr.
    const struct {
        const char *wsNr, *kdNr, *feld;
    } faelle[] = {{"3", "../../../x", "IdNr"}, {"3", "/tmp/x", "IdNr"}, {"3", "a\\..\\..\\x", "IdNr"},
                  {"3", "10\r\n45", "IdNr"}, {"3/..", "10045", "Arbeitsplatz-Nummer"}};
    for (const auto& f : faelle) {
        QString fehler;
        // A refusal shows as an empty name, with the reason in the last argument.
        EXPECT_EQ(xmlDateiName(QStringLiteral("d:\\export"), f.wsNr, f.kdNr, t, &fehler), QString()) << f.kdNr;
        EXPECT_TRUE(fehler.contains(QLatin1String(f.feld))) << fehler.toStdString();
    }
}

} // namespace
