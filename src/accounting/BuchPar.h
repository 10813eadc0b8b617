#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "core/Drucker.h"
#include "core/WriteResult.h"
#include "platform/Decimal.h"

namespace core { struct TDataModule01; }

// The bookkeeping parameters of VAKO057: named text values by workstation ("00" = every workstation),
// group (SA_1) and name (SA_2). Every reader of the bookkeeping asks here instead of reading the table,
// and gets each value typed, with the default its readers apply when the row is missing or empty.
namespace accounting {

extern const QString kAlleArbeitsplaetze;   // "00"

// The groups and their names, in the order the parameter window shows and saves them.
namespace par {
extern const QString RePar, AngPar, KtoPar, DruReOrg, DruReKop, DruAngebot;
QString mahnPar(int stufe);   // "MahnPar1" .. "MahnPar3"
const QStringList& reNamen();      // the eight invoice names
const QStringList& angNamen();     // AngText1, AngText2
const QStringList& mahnNamen();    // the seven names of a dunning level
const QStringList& kontoNamen();   // the 28 standard accounts
QString kontoFeldText(const QString& name);   // its field label in the parameter window ("Erlöse 16% MWSt:")
// The kinds of the chart of accounts (KtoArt) a standard account may have: receivables and input tax are
// assets, payables and output tax liabilities, revenues revenue; a discount or a revenue reduction may be
// kept as expense or as revenue.
QList<int> kontoArten(const QString& name);
const QStringList& druckerNamen(); // DruckerName, Einzug, EinzugName, Duplex, Orientation
} // namespace par

extern const QString kReText1Standard;   // "Wir erlauben uns wie folgt zu berechnen: "
extern const QString kMaFussStandard;    // the footer the dunning page shows until one is stored

struct ReParameter {
    QString ReAnzKop, ReVorschau, ReAbrEnde, ReMinSu, ReZahBed, ReZahFrist, ReText1, ReText2;
    QString text1() const { return ReText1.trimmed().isEmpty() ? kReText1Standard : ReText1; }
};

struct AngParameter {
    QString AngText1, AngText2;
};

struct MahnStufe {
    int stufe = 1;
    QString MaBez, MaText, MaFuss;
    std::optional<int> MaAbst, MaFrist;   // nullopt when missing, empty or no whole number
    platform::Decimal MaGebuehr{0, 2}, MaZins{0, 2};
    int abstand() const { return MaAbst.value_or(7); }            // the dunning run's default
    int fristNeueFaelligkeit() const { return MaFrist.value_or(0); }
    int fristImBrief() const { return MaFrist.value_or(14); }
};

// The standard accounts of group "KtoPar", by the parameter names. A name that is not stored is "".
struct StandardKonten {
    QString wert(const QString& name) const;
    // What an invoice with net amounts in these VAT slots (0..4) books to and is not stored: the field
    // labels of receivables, revenue and the slots' revenue and output tax accounts. Empty: complete.
    QStringList fehlendFuerRechnung(const QList<int>& verwendet) const;
    // Output tax (receivable) or input tax (payable) account of a tax key 1..4; any other key the 19 % one.
    QString steuerKonto(int stKz, bool forderung) const { return wert(steuerName(stKz, forderung)); }
    // Discount account of a tax key: granted (receivable) or received (payable), each rate its own.
    QString skontoKonto(int stKz, bool forderung) const { return wert(skontoName(stKz, forderung)); }
    // Revenue account of a VAT slot 0..4.
    QString erloesKonto(int slot) const { return wert(erloesName(slot)); }
    // Output tax account of a VAT slot 1..4.
    QString ustKonto(int slot) const { return wert(ustName(slot)); }
    // The parameter names behind them, for refusals that name the field.
    static QString steuerName(int stKz, bool forderung);
    static QString skontoName(int stKz, bool forderung);
    static QString erloesName(int slot);
    static QString ustName(int slot);
    // The parameters that hold the account number, in the window's order.
    QStringList namenVon(const QString& konto) const;
    QList<std::pair<QString, QString>> werte;   // name, account
};

// How a refusal names a standard account: by its field on the page "Verwendete Konten" ("Vorsteuer 19% MWSt").
QString kontoFeld(const QString& name);
// The refusal of a booking that needs the standard account `name` and finds it empty.
QString kontoFehltText(const QString& name);
// Behind a refusal about the account `konto`: which fields of "Verwendete Konten" hold it; "" for none.
QString kontoHerkunft(const StandardKonten& k, const QString& konto);
// Behind "Es sind NICHT ALLE ERFORDERLICHEN Konten definiert!": the fields among `namen` left empty.
QString kontenFehlenZeilen(const StandardKonten& k, const QStringList& namen);

// The one reader. Values are read when asked, so a reader sees what another workstation saved.
class BuchParameter {
public:
    explicit BuchParameter(core::TDataModule01& dm);

    // The stored values of a group: name -> value, in the order written. Workstation "00" reads the
    // group of every workstation. Throws db::DbError.
    QList<std::pair<QString, QString>> gruppe(const QString& group, const QString& wsnr = kAlleArbeitsplaetze) const;
    QString wert(const QString& group, const QString& name, const QString& standard = {},
                 const QString& wsnr = kAlleArbeitsplaetze) const;

    ReParameter rechnung() const;
    AngParameter angebot() const;
    MahnStufe mahnstufe(int stufe) const;
    // The three dunning levels in one read: index 1 to 3 (0 unused).
    std::array<MahnStufe, 4> mahnstufen() const;
    StandardKonten konten() const;
    // The printer group of this workstation (GlWSNr), as core::Lies_Druckerzuordnung reads it.
    core::Druckerzuordnung drucker(const QString& group) const;

    // Saves the values of one page under `wsnr`, all or none: an empty value deletes its row, a
    // missing row is inserted (with an empty value too). Failed carries no message when the error
    // box was shown already.
    core::WriteResult speichern(const QString& group, const QList<std::pair<QString, QString>>& werte,
                                const QString& wsnr = kAlleArbeitsplaetze);

private:
    core::TDataModule01& dm_;
};

// Input checks of the parameter pages on saving; refused with the German lines and the field to focus.
core::WriteResult pruefeMahnstufe(const QString& maAbst, const QString& maFrist, const QString& maGebuehr,
                                  const QString& maZins);
core::WriteResult pruefeRechnung(const QString& reVorschau);
// The kinds the chart of accounts gives these account numbers; a number it does not hold has no entry.
// Throws db::DbError.
QHash<QString, int> kontoArtenImKontenrahmen(core::TDataModule01& dm, const StandardKonten& k);
// What a filled standard account lacks against the chart: digits only, an account of the chart, the
// parameter's kind. One line per field, named as the window labels it, in the window's order.
struct KontoMangel {
    QString name, zeile;
};
QList<KontoMangel> kontoMaengel(const StandardKonten& k, const QHash<QString, int>& kontenrahmen);
// Every required account left empty, and with the chart given every faulty one, in one refusal; the
// focus goes to the field of the first line.
core::WriteResult pruefeKonten(const StandardKonten& k, const QHash<QString, int>* kontenrahmen = nullptr);
// The double-click on ReVorschau: "nein" -> "ja", "ja" -> "nein", anything else -> "ja".
QString vorschauUmschalten(const QString& wert);
// "Eingabefehler:\r\n" before the lines of a refusal.
extern const QString kEingabefehler;

} // namespace accounting
