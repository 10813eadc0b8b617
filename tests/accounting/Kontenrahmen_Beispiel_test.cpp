/*
 * Runs the sample chart through the import, the saving of each account and the check of the
 * standard accounts, all against a test database. The kinds are read from the CSV separately and
 * applied account by account after the import. The check then works on the kinds found in the
 * database, so it depends on the earlier saves having succeeded.
 */
#include "accounting/BuchPar.h"
#include "accounting/KontenVw.h"
#include "core/VAKO_ImpCSV.h"
#include "support/VakoDb.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

using namespace accounting;

namespace {

// The sample chart the README offers a new user: imported, given the kind its third column names as the
// chart window gives it, it must fill every field of "Verwendete Konten" and save at the first try.
class KontenrahmenBeispiel : public testsupport::VakoDbTest {
protected:
    // The path climbs from the fixtures folder to the documentation, so the test reads the very
    // file offered to users and an edit there can make it fail.
    static QString datei() { return QStringLiteral(QUORVIK_FIXTURES "/../../docs/kontenrahmen-beispiel.csv"); }

    // account -> kind, as the file's third column names it
    static QHash<QString, int> arten() {
        QFile f(datei());
        // EXPECT is used because gtest's ASSERT macros cannot be used in a function that returns a
        // value. If the file does not open, the map stays empty.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QHash<QString, int> a;
        const QStringList zeilen = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Starts at 1 to skip the heading line.
        for (int i = 1; i < zeilen.size(); ++i) {
            const QStringList t = zeilen[i].trimmed().split(QLatin1Char(';'));
            // Trimming also removes the carriage return of Windows line ends. A line "1400;x;1"
            // yields 1400 -> 1, a line with fewer than three columns is passed over, and a kind
            // that is not a number becomes 0.
            if (t.size() >= 3) a.insert(t[0].trimmed(), t[2].trimmed().toInt());
        }
        return a;
    }
};

// The fields as the README's table fills them.
const QList<std::pair<QString, QString>> kFelder = {
    {"KontoFord", "1400"},        {"KontoVerb", "1600"},        {"KontoErloes", "8000"},      {"KontoVorg0", "8100"},
    {"KontoVorg7", "8300"},       {"KontoVorg19", "8400"},      {"KontoErloesMind19", "8720"}, {"KontoUSt7", "1771"},
    {"KontoUSt19", "1776"},       {"KontoVSt7", "1571"},        {"KontoVSt19", "1576"},       {"KontoErhSkonti00", "3730"},
    {"KontoErhSkonti7", "3731"},  {"KontoErhSkonti19", "3736"}, {"KontoGewSkonti0", "8730"},  {"KontoGewSkonti7", "8731"},
    {"KontoGewSkonti19", "8736"}, {"KontoVorg5", "8310"},       {"KontoVorg16", "8340"},      {"KontoErloesMind16", "8725"},
    {"KontoUSt5", "1773"},        {"KontoUSt16", "1775"},       {"KontoVSt5", "1573"},        {"KontoVSt16", "1575"},
    {"KontoErhSkonti5", "3733"},  {"KontoErhSkonti16", "3735"}, {"KontoGewSkonti5", "8733"},  {"KontoGewSkonti16", "8735"}};

TEST_F(KontenrahmenBeispiel, ImportedAndGivenItsKindsItFillsEveryStandardAccount) {
    const core::ImportErgebnis erg = core::Import_CSV_File(dm(), datei(), core::ImportArt::Konten, false);
    ASSERT_EQ(erg.status, core::ImportErgebnis::Status::Beendet) << erg.meldung().toStdString();

    const QHash<QString, int> art = arten();
    KontenVw konten(dm());
    for (auto it = art.cbegin(); it != art.cend(); ++it) {
        // The imported row supplies the LfdNr and the name, so the entry saved below differs from
        // the import only in what the test sets: the kind and the permission to book.
        const auto row = konten.kontoNr(it.key());
        ASSERT_TRUE(row.has_value()) << it.key().toStdString();
        KontoEingabe e;
        e.lfdNr = row->toInt(QStringLiteral("LfdNr"));
        e.konto = it.key();
        e.bezeichnung = row->str(QStringLiteral("KontoBez"));
        e.ktoArt = it.value();
        e.verwendbar = true;
        ASSERT_TRUE(konten.speichern(e).ok()) << it.key().toStdString();
    }

    QStringList ohneFeld;
    // Collects the missing names instead of stopping at the first, so one failure lists them all.
    // A name added to kontoNamen() fails here until kFelder has an account for it.
    for (const QString& n : par::kontoNamen())
        if (std::none_of(kFelder.cbegin(), kFelder.cend(), [&](const auto& f) { return f.first == n; })) ohneFeld << n;
    EXPECT_TRUE(ohneFeld.isEmpty()) << "fields the sample leaves empty: " << ohneFeld.join(", ").toStdString();

    const StandardKonten k{kFelder};
    const QHash<QString, int> imRahmen = kontoArtenImKontenrahmen(dm(), k);
    const core::WriteResult r = pruefeKonten(k, &imRahmen);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    // Neither account appears in kFelder, so the check above does not cover them. value() returns
    // 0 for an unknown account, so one missing from the file fails here too, as does an empty map.
    for (const char* zahlung : {"1000", "1210"})
        EXPECT_EQ(art.value(QString::fromLatin1(zahlung)), 1) << zahlung << ": payments are taken on an asset account";
}

} // namespace
