/*
 * Exercises the settings kept in the database: per user in VAKO014, per workstation in VAKO057,
 * and the printer assignments built on VAKO057 and applied to a QPrinter. The Settings tests write
 * through the core functions and check the outcome by reading back, by plain SQL on the test
 * connection, and by the message boxes collected in msgs_. The PrinterCodes tests need no database
 * and cover the step from stored numbers to Qt values. Workstation "00" stands for all
 * workstations in both reads and writes, and an empty value can delete a parameter, so the order
 * of writes within a test matters.
 */
#include "core/DataModule.h"
#include "core/Drucker_print.h"
#include "core/Einstellungen.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "core/Haltepunkt.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QPrinterInfo>

using namespace core;

namespace {

class Settings : public testsupport::VakoDbTest {
protected:
    int rows(const QString& table) { return conn().scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    // The value starts as a marker text, so a caller can see whether the read touched it. The
    // return code is checked in here with a non-fatal EXPECT, which lets a test call the helper as
    // a bare statement when only the code matters.
    QString read014(const QString& nkz, const QString& sa1, const QString& sa2, int expect = 1) {
        QString v = "unverändert";
        EXPECT_EQ(Read_VAKO014(dm(), nkz, sa1, sa2, v), expect);
        return v;
    }
    // Unlike read014, a miss comes back as empty text and not as the marker: SQL_ReadPar057
    // overwrites the value even when it finds no row.
    QString read057(const QString& ws, const QString& sa1, const QString& sa2, int expect) {
        QString v = "unverändert";
        EXPECT_EQ(SQL_ReadPar057(dm(), ws, sa1, sa2, v), expect);
        return v;
    }
    // Texts add up over the whole test, so an expected list has to name the boxes of all calls
    // made so far, in their order.
    platform::ScriptedMessages msgs_;
};

// ---- settings per user (VAKO014) ----------------------------------------------------------------

TEST_F(Settings, MissingSettingReadsAsNotFoundAndKeepsTheDefault) {
    // A missing row is not an error: the code is 0, no box appears, and a default the caller
    // placed in the variable beforehand survives.
    EXPECT_EQ(read014("1", "SMTP", "Host", 0), "unverändert");
    EXPECT_TRUE(msgs_.shown().empty());
}

// The first write sets ErstDat and leaves AendDat null; the second finds the row by its keys,
// replaces the value and sets AendDat. The row count of 1 shows that it was an update and not a
// second insert.
TEST_F(Settings, WriteInsertsOnceThenOverwrites) {
    ASSERT_EQ(Write_VAKO014(dm(), "1", "SMTP", "Host", "mail.example.de"), 1);
    EXPECT_EQ(read014("1", "SMTP", "Host"), "mail.example.de");
    const auto row = conn().first("SELECT * FROM VAKO014");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->str("WSNr"), "1");
    EXPECT_EQ(row->str("TreeTitle"), "1: SMTP");
    EXPECT_EQ(row->toInt("Mandant"), 1);
    EXPECT_EQ(row->toInt("LfdNr"), 1);
    EXPECT_TRUE(row->dateTime("ErstDat").isValid());
    EXPECT_TRUE(row->isNull("AendDat"));

    ASSERT_EQ(Write_VAKO014(dm(), "1", "SMTP", "Host", "smtp.example.de"), 1);
    EXPECT_EQ(rows("VAKO014"), 1);
    EXPECT_EQ(read014("1", "SMTP", "Host"), "smtp.example.de");
    EXPECT_TRUE(conn().first("SELECT AendDat FROM VAKO014")->dateTime("AendDat").isValid());
}

// Case is ignored when writing as well as when reading. If only the read did so, the write for
// "AB"/"Smtp"/"host" would add a second row beside "ab"/"SMTP"/"Host".
TEST_F(Settings, KeysCompareWithoutCase) {
    ASSERT_EQ(Write_VAKO014(dm(), "ab", "SMTP", "Host", "a"), 1);
    EXPECT_EQ(read014("AB", "smtp", "HOST"), "a");
    ASSERT_EQ(Write_VAKO014(dm(), "AB", "Smtp", "host", "b"), 1);
    EXPECT_EQ(rows("VAKO014"), 1);
    EXPECT_EQ(read014("ab", "SMTP", "Host"), "b");
}

TEST_F(Settings, SettingOfAnotherUserBelongsToThatUser) {
    // Set to a user other than the one written for, so that a row filed under GlNKz instead of the
    // key argument "7" would be noticed.
    dm().GlNKz = "1";
    ASSERT_EQ(Write_VAKO014(dm(), "7", "SMTP", "Port", "587"), 1);
    EXPECT_EQ(conn().first("SELECT WSNr, TreeTitle FROM VAKO014")->str("WSNr"), "7");
    read014("1", "SMTP", "Port", 0);
    EXPECT_EQ(read014("7", "SMTP", "Port"), "587");
    ASSERT_EQ(Write_VAKO014(dm(), "7", "SMTP", "Port", "465"), 1);
    EXPECT_EQ(rows("VAKO014"), 1) << "a second write finds the first row";
}

// An empty key argument sets no condition, so both rows match here, yet the code is still 1.
// "Host" comes before "User" in SA_2 order and wins although it was written later.
TEST_F(Settings, ReadWithoutKeysGivesTheFirstRowBySecondKey) {
    Write_VAKO014(dm(), "1", "SMTP", "User", "u");
    Write_VAKO014(dm(), "1", "SMTP", "Host", "h");
    EXPECT_EQ(read014("", "", ""), "h");
    EXPECT_EQ(read014("1", "SMTP", ""), "h");
}

// The limit is 100 characters: 101 are refused with code 9 and a box, not cut to fit, and 100 are
// stored.
TEST_F(Settings, OverlongValueIsRefusedAndWritesNothing) {
    EXPECT_EQ(Write_VAKO014(dm(), "1", "SMTP", "Host", QString(101, 'x')), 9);
    EXPECT_EQ(msgs_.texts(), QStringList{"Schreib-FEHLER:\r\n\r\nFehler beim Schreiben Parameter: SMTP/Host"});
    EXPECT_EQ(rows("VAKO014"), 0);
    EXPECT_EQ(Write_VAKO014(dm(), "1", "SMTP", "Host", QString(100, 'x')), 1);
}

// The confirmation quotes the DELETE statement word for word, so a change to how its conditions
// are built also changes this text. The "User" row shows that the second key narrows the delete.
TEST_F(Settings, DeleteRemovesTheMatchingRowAndConfirms) {
    Write_VAKO014(dm(), "1", "SMTP", "Host", "h");
    Write_VAKO014(dm(), "1", "SMTP", "User", "u");
    EXPECT_EQ(DELETE_VAKO014(dm(), "1", "SMTP", "Host"), 1);
    EXPECT_EQ(msgs_.texts(), QStringList{"Die SMTP-Parameter:\r\nDELETE FROM VAKO014 WHERE (LfdNr>0) AND (WSNr='1') AND "
                                         "(SA_1='SMTP') AND (SA_2='Host')\r\nwurden wunschgemäß gelöscht."});
    read014("1", "SMTP", "Host", 0);
    EXPECT_EQ(read014("1", "SMTP", "User"), "u");
}

TEST_F(Settings, DatabaseErrorsShowTheirBoxAndCode) {
    // Without the table each of the three calls fails. The read then answers 999, which keeps a
    // failure apart from the 0 of a missing setting; write and delete answer 9.
    conn().execute("DROP TABLE VAKO014");
    read014("1", "SMTP", "Host", 999);
    EXPECT_EQ(Write_VAKO014(dm(), "1", "SMTP", "Host", "h"), 9);
    EXPECT_EQ(DELETE_VAKO014(dm(), "1", "SMTP", "Host"), 9);
    EXPECT_EQ(msgs_.texts(), (QStringList{"LESE-FEHLER:\r\n\r\nFehler beim Lesen Parameter: SMTP/Host",
                                          "Schreib-FEHLER:\r\n\r\nFehler beim Schreiben Parameter: SMTP/Host",
                                          "Lösch-FEHLER:\r\n\r\nFehler beim Löschen Parameter: SMTP/Host"}));
}

// ---- parameters per workstation (VAKO057) ---------------------------------------------------------

TEST_F(Settings, ParameterOfOneWorkstationIsFoundByItAndByTheAllWorkstationsRead) {
    ASSERT_TRUE(SQL_WritePar057(dm(), "3", "RePar", "ReVorschau", "ja"));
    EXPECT_EQ(read057("3", "RePar", "ReVorschau", 1), "ja");
    // "00" does not restrict the read to one workstation, so it finds the row of workstation 3,
    // while "4" finds nothing.
    EXPECT_EQ(read057("00", "RePar", "ReVorschau", 1), "ja");
    EXPECT_EQ(read057("4", "RePar", "ReVorschau", 0), "");
    const auto row = conn().first("SELECT * FROM VAKO057");
    EXPECT_EQ(row->str("WSNr"), "3");
    EXPECT_EQ(row->str("ErstKenn"), "1");
    EXPECT_TRUE(row->dateTime("ErstDat").isValid());
}

// Two workstations save one parameter that has no row yet: the second starts once the first has written
// its row and not committed. One row per parameter, holding the value saved last.
TEST_F(Settings, TwoWorkstationsSavingANewParameterLeaveOneRow) {
    constexpr int kRunden = 4;
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        const QString name = QStringLiteral("MaGebuehr%1").arg(runde);
        // A new name in each round, because the clash can only happen while the parameter has no
        // row; with a reused name the second save would meet an existing one.
        testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), [&](TDataModule01& ws) {
            return SQL_WritePar057(ws, "00", "MahnPar1", name, "7,50") ? WriteResult::saved() : WriteResult::failed("nicht geschrieben");
        });
        // The hook is called from inside the save with the name of the step just reached, so the
        // second save starts only at the named step.
        haltepunkt = [&](const char* schritt) {
            if (QByteArray(schritt) == "parameter.geschrieben") zweiter.starte();
        };
        const bool erste = SQL_WritePar057(*a, "00", "MahnPar1", name, "5,00");
        // The hook refers to zweiter, which lives for one round only, so it must be reset before
        // the round ends. Both the reset and ende() come before ASSERT_TRUE, which leaves the test
        // at once when it fails.
        haltepunkt = nullptr;
        const WriteResult zweite = zweiter.ende();
        ASSERT_TRUE(erste);
        EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO057 WHERE SA_2=?", {name}).toInt(), 1);
        EXPECT_EQ(read057("00", "MahnPar1", name, 1), "7,50");
    }
    a->connection->close();
}

// "00" widens the write over the workstations but not over the keys: the row of workstation 5 has
// the same SA_2 and another SA_1 and keeps its value. Existing rows are updated and none is added
// for "00" itself, so the count stays 3 and two rows carry AendKenn.
TEST_F(Settings, WriteForWorkstation00ChangesTheRowsOfEveryWorkstation) {
    SQL_WritePar057(dm(), "3", "RePar", "Text", "drei");
    SQL_WritePar057(dm(), "4", "RePar", "Text", "vier");
    SQL_WritePar057(dm(), "5", "AngPar", "Text", "anderer Schlüssel");
    ASSERT_TRUE(SQL_WritePar057(dm(), "00", "RePar", "Text", "alle"));
    EXPECT_EQ(rows("VAKO057"), 3);
    EXPECT_EQ(read057("3", "RePar", "Text", 1), "alle");
    EXPECT_EQ(read057("4", "RePar", "Text", 1), "alle");
    EXPECT_EQ(read057("5", "AngPar", "Text", 1), "anderer Schlüssel");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO057 WHERE AendKenn='1'").toInt(), 2);
}

TEST_F(Settings, WriteForOneWorkstationLeavesTheOthers) {
    SQL_WritePar057(dm(), "3", "DruReOrg", "DruckerName", "A");
    SQL_WritePar057(dm(), "4", "DruReOrg", "DruckerName", "B");
    // The empty value deletes the existing row, here only that of workstation 3.
    ASSERT_TRUE(SQL_WritePar057(dm(), "3", "DruReOrg", "DruckerName", ""));
    EXPECT_EQ(read057("3", "DruReOrg", "DruckerName", 0), "");
    EXPECT_EQ(read057("4", "DruReOrg", "DruckerName", 1), "B");
}

// An empty value does one of two things. Without a row it inserts one holding empty text, which
// reads back with code 1; with a row present it deletes that row. The text is empty in both cases,
// so only the code or the row count tells them apart.
TEST_F(Settings, EmptyValueInsertsWhenMissingAndDeletesWhenPresent) {
    ASSERT_TRUE(SQL_WritePar057(dm(), "00", "MahnPar1", "MaGebuehr", ""));
    EXPECT_EQ(read057("00", "MahnPar1", "MaGebuehr", 1), "");
    ASSERT_TRUE(SQL_WritePar057(dm(), "00", "MahnPar1", "MaGebuehr", "5,00"));
    EXPECT_EQ(read057("00", "MahnPar1", "MaGebuehr", 1), "5,00");
    ASSERT_TRUE(SQL_WritePar057(dm(), "00", "MahnPar1", "MaGebuehr", ""));
    EXPECT_EQ(rows("VAKO057"), 0);
}

// An empty second key reads the whole group: the code is the number of rows, first receives the
// value of the first row, and found receives all of them. They arrive in the order written, not
// sorted by SA_2, which would put "MaAbst" first instead of last.
TEST_F(Settings, GroupReadHandsEveryRowToTheCaller) {
    for (const char* name : {"MaBez", "MaText", "MaAbst"}) SQL_WritePar057(dm(), "00", "MahnPar2", name, name);
    SQL_WritePar057(dm(), "00", "MahnPar3", "MaBez", "andere Stufe");
    db::Rows found;
    QString first;
    EXPECT_EQ(SQL_ReadPar057(dm(), "00", "mahnpar2", "", first, &found), 3);
    EXPECT_EQ(first, "MaBez");
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[2].str("SA_2"), "MaAbst");
    EXPECT_EQ(found[2].str("Einstellung"), "MaAbst");
}

TEST_F(Settings, ParameterKeysCompareWithoutCase) {
    SQL_WritePar057(dm(), "00", "KtoPar", "KontoFord", "1400");
    ASSERT_TRUE(SQL_WritePar057(dm(), "00", "KTOPAR", "kontoford", "1410"));
    EXPECT_EQ(rows("VAKO057"), 1);
    EXPECT_EQ(read057("00", "ktopar", "KONTOFORD", 1), "1410");
}

TEST_F(Settings, ParameterValueHoldsAThousandCharactersAndNoMore) {
    ASSERT_TRUE(SQL_WritePar057(dm(), "00", "RePar", "ReText", QString(1000, 'a')));
    EXPECT_EQ(read057("00", "RePar", "ReText", 1).size(), 1000);
    EXPECT_FALSE(SQL_WritePar057(dm(), "00", "RePar", "ReText", QString(1001, 'b')));
    EXPECT_EQ(msgs_.texts(), QStringList{kPar057SchreibFehler});
    // The refused text consists of 'b', so a value cut to 1000 characters would show up here as
    // well as a lost one.
    EXPECT_EQ(read057("00", "RePar", "ReText", 1), QString(1000, 'a'));
}

// A failed read returns 0, the same as a missing parameter, so the box is the only sign of the
// error; the VAKO014 read has a code of its own for it.
TEST_F(Settings, ParameterDatabaseErrorsShowTheirBox) {
    conn().execute("DROP TABLE VAKO057");
    read057("00", "RePar", "ReText", 0);
    EXPECT_FALSE(SQL_WritePar057(dm(), "00", "RePar", "ReText", "x"));
    EXPECT_EQ(msgs_.texts(), (QStringList{kPar057LeseFehler, kPar057SchreibFehler}));
}

// ---- printer assignment ----------------------------------------------------------------------------

TEST_F(Settings, PrinterAssignmentRoundTrip) {
    // The five fields end up as five VAKO057 rows. The trailing blank in the bin name has to
    // survive the round trip, since GetBinnames returns the name with it.
    const Druckerzuordnung z{"Buero-Laser", 2, "Unterer Schacht ", 2, 2};
    ASSERT_TRUE(Schreib_Druckerzuordnung(dm(), "3", "DruReOrg", z));
    EXPECT_EQ(rows("VAKO057"), 5);
    const Druckerzuordnung back = Lies_Druckerzuordnung(dm(), "3", "DruReOrg");
    EXPECT_EQ(back.DruckerName, "Buero-Laser");
    EXPECT_EQ(back.Einzug, 2);
    EXPECT_EQ(back.EinzugName, "Unterer Schacht ");
    EXPECT_EQ(back.Duplex, 2);
    EXPECT_EQ(back.Orientation, 2);
    EXPECT_TRUE(Lies_Druckerzuordnung(dm(), "4", "DruReOrg").DruckerName.isEmpty());
    EXPECT_TRUE(Lies_Druckerzuordnung(dm(), "3", "DruReKop").DruckerName.isEmpty());
}

// Three ways to reach 0: "zwei" is not a number, Duplex has a row with empty text, and Orientation
// has no row at all.
TEST_F(Settings, EmptyOrTextNumbersOfAnAssignmentReadAsZero) {
    SQL_WritePar057(dm(), "3", "DruAngebot", "DruckerName", "X");
    SQL_WritePar057(dm(), "3", "DruAngebot", "Einzug", "zwei");
    SQL_WritePar057(dm(), "3", "DruAngebot", "Duplex", "");
    const Druckerzuordnung z = Lies_Druckerzuordnung(dm(), "3", "DruAngebot");
    EXPECT_EQ(z.Einzug, 0);
    EXPECT_EQ(z.Duplex, 0);
    EXPECT_EQ(z.Orientation, 0);
}

TEST_F(Settings, PrinterNotInstalledFallsBackToTheDefaultAndStillAppliesTheSettings) {
    ASSERT_TRUE(Schreib_Druckerzuordnung(dm(), "3", "DruReOrg", {"Gibt es nicht", 2, "Unterer Schacht ", 3, 2}));
    QPrinter printer;
    // Starts on Letter, so the A4 found below can only come from INI_Drucker.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    // True although the printer does not exist: the result tells that an assignment is stored, not
    // that its printer was found.
    EXPECT_TRUE(INI_Drucker(dm(), "3", "DruReOrg", printer));
    EXPECT_EQ(printer.printerName(), QPrinterInfo::defaultPrinterName());
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.paperSource(), QPrinter::Lower);
    // The data module keeps the stored name and not that of the fallback, so it can differ from
    // printer.printerName().
    EXPECT_EQ(dm().GlDruckername, "Gibt es nicht");
    EXPECT_EQ(dm().GlDruckerEinzug, 2);
    EXPECT_EQ(dm().GlDruckerEinzugName, "Unterer Schacht ");
    EXPECT_EQ(dm().GlDruckerDuplex, 3);
}

TEST_F(Settings, WithoutStoredPrinterOnlyTheDefaultPrinterIsSelected) {
    // Preset values show that a missing assignment leaves the data module's printer fields as they
    // were.
    dm().GlDruckername = "vorher";
    dm().GlDruckerEinzug = 4;
    QPrinter printer;
    EXPECT_FALSE(INI_Drucker(dm(), "3", "DruReOrg", printer));
    EXPECT_EQ(printer.printerName(), QPrinterInfo::defaultPrinterName());
    EXPECT_EQ(dm().GlDruckername, "vorher");
    EXPECT_EQ(dm().GlDruckerEinzug, 4);
}

TEST_F(Settings, InstalledPrinterIsSelectedWithItsDuplexMode) {
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    // GTEST_SKIP leaves the test, so last() is never called on an empty list.
    if (installed.isEmpty()) GTEST_SKIP() << "no printer installed";
    const QString name = installed.last();
    ASSERT_TRUE(Schreib_Druckerzuordnung(dm(), "3", "DruReOrg", {name, 0, "", 2, 1}));
    QPrinter printer;
    INI_Drucker(dm(), "3", "DruReOrg", printer);
    EXPECT_EQ(printer.printerName(), name);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    // Duplex depends on the device, so the mode is only checked where the printer reports
    // long-side support.
    if (QPrinterInfo::printerInfo(name).supportedDuplexModes().contains(QPrinter::DuplexLongSide)) {
        EXPECT_EQ(printer.duplex(), QPrinter::DuplexLongSide);
    }
}

// A code with no Qt counterpart gives nullopt and not a substitute, so a caller can tell "no such
// setting" from a real value. An unknown bin number likewise gives an empty name.
TEST(PrinterCodes, StoredCodesMapOntoQt) {
    EXPECT_EQ(paperSourceOfBin(1), QPrinter::Upper);
    EXPECT_EQ(paperSourceOfBin(7), QPrinter::Auto);
    EXPECT_EQ(paperSourceOfBin(14), QPrinter::Cassette);
    EXPECT_EQ(paperSourceOfBin(12), std::nullopt);
    EXPECT_EQ(paperSourceOfBin(260), std::nullopt);
    EXPECT_EQ(duplexOfCode(1), QPrinter::DuplexNone);
    EXPECT_EQ(duplexOfCode(2), QPrinter::DuplexLongSide);
    EXPECT_EQ(duplexOfCode(3), QPrinter::DuplexShortSide);
    EXPECT_EQ(duplexOfCode(0), std::nullopt);
    EXPECT_EQ(orientationOfCode(2), QPageLayout::Landscape);
    EXPECT_EQ(orientationOfCode(9), std::nullopt);
    QPrinter printer;
    EXPECT_EQ(GetBinnames(printer, 2), "Unterer Schacht ");
    EXPECT_EQ(GetBinnames(printer, 99), "");
}

// 0 means "not set" for each of the three codes. Landscape and Manual are chosen beforehand so
// that a reset to other values would be seen; the page size is the exception and becomes A4
// regardless.
TEST(PrinterCodes, NothingAboveZeroLeavesThePrinterAsItWasButA4) {
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPaperSource(QPrinter::Manual);
    Ini_Einstellungen(printer, 0, 0, 0);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.paperSource(), QPrinter::Manual);
}

} // namespace
