#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <optional>

#include "accounting/Rechnung.h"
#include "db/Connection.h"
#include "platform/Decimal.h"
#include "report/Layout.h"

namespace core { struct TDataModule01; }

// The printed invoice, credit note, offer, trial invoice and copy. Everything it prints is read and
// computed first (RechDokument), then laid out on the report layer. The document number is a
// placeholder while laying out: the number is drawn when the invoice is booked, and put into the
// laid-out pages then (setzeNummer), so rendering needs no open transaction.
namespace accounting {

// Stands for the number in the laid-out pages until setzeNummer replaces it.
extern const QString kNummerPlatzhalter;
// Among the warnings: the company record or the customer record cannot be read.
extern const QString kFirmaNichtLesbar, kKundeNichtLesbar;

struct DokPosition {
    qint64 lfdNr = 0;
    QDate lDat;
    QString artNr, kurzText, beschreibung;
    QStringList texte;   // the position's own text lines (VAKO063)
    platform::Decimal betrag{0, 2}, anzahl{1, 0}, faktor{1, 0}, steuer{0, 2}, netto{0, 2};
};

// The discount the payment terms grant: percent, amount, what is paid with it, and until when.
struct Skonto {
    platform::Decimal prozent{0, 2}, betrag{0, 2}, zahlbetrag{0, 2};
    QDate bis;
};

struct RechDokument {
    QChar art = QLatin1Char('E');   // E invoice, G credit note, K copy, P trial, A offer, O archive, D re-created
    int lfdNr001 = 0;
    QDate datum;
    QString kundenNr, suchName, nameZeile;
    QStringList anschrift;
    QString mailZeile;
    // own company
    QString firma1, firma2, firmaZeile, absender, email, www, steuerNr, ustId;
    QString bank1, bank2, registerZeile;
    QStringList textVor, textNach, lastschrift;
    int zkond = 2;
    QDate faellig;
    QString zahlBedZeile;
    QString logo;   // file path, empty without a logo
    QList<DokPosition> positionen;
    MwStSummen summen;
    bool mitSumme = true;   // offers only
    QPageLayout::Orientation ausrichtung = QPageLayout::Portrait;   // as the printer group gives it
    QStringList warnungen;  // what could not be read; the document prints without it

    bool angebot() const { return art == QLatin1Char('A'); }
    std::optional<Skonto> skonto() const;
    QString titelZeile(const QString& nummer) const;
};

// Amounts as the document prints them: two decimals, decimal comma, no thousands separators.
QString betragText(const platform::Decimal& d);
// Unit prices, quantities, factors and rates: as many decimals as they have ("10", "1,5", "19").
QString zahlText(const platform::Decimal& d);
// Payment terms: days to pay and the footer line of a key (any other key as key 2).
int zahlungsFrist(int zkond);
QString zahlungsBedingung(int zkond);

// What the documents of one run read alike: the company, the texts around the positions, the articles'
// texts. Read by the first document that needs them and kept while the run lasts.
struct LaufVorrat {
    std::optional<db::Rows> firma;
    std::optional<std::pair<QString, QString>> reTexte, angTexte;
    QHash<QString, std::pair<QString, QString>> artikel;
};

// Reads customer, company, terms, texts and the articles' texts for the positions (rows of VAKO060)
// and computes the totals. Refused when a position's rate is in no VAT slot. With `vorrat` what the run
// read already is taken from there.
core::WriteResult ladeDokument(core::TDataModule01& dm, QChar art, int lfdNr001, const QDate& datum,
                               const db::Rows& positionen, RechDokument& out, LaufVorrat* vorrat = nullptr);

// What a letter to the customer prints above its text (a dunning letter): company, logo, the customer's
// number and address, with the same warnings for a company or customer that cannot be read; none of the
// terms, texts and positions of an invoice. The customer's row in `kunde` (none when it cannot be read),
// the company's rows kept in `vorrat`.
core::WriteResult ladeBriefkopf(core::TDataModule01& dm, int lfdNr001, const QDate& datum, RechDokument& out, LaufVorrat& vorrat,
                                std::optional<db::Row>* kunde = nullptr);

// The document laid out, the number still the placeholder.
report::Document layoutDokument(const RechDokument& d);
// Puts the number text into every text of the pages and the title (the document name).
void setzeNummer(report::Document& doc, const QString& nummer, const QString& titel);

} // namespace accounting
