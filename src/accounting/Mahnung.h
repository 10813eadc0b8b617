#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "accounting/BuchPar.h"
#include "accounting/RechDokument.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "platform/DateiImOrdner.h"
#include "platform/Decimal.h"
#include "report/Layout.h"

namespace core { struct TDataModule01; }

// Dunning: the letter to one customer listing every open invoice with its fee and default interest,
// and the run that raises the listed invoices to the next level once the letter is issued.
namespace accounting {

struct Verzugszins {
    int tage = 0;
    platform::Decimal betrag{0, 2};
};
// Default interest on the open amount at `satz` percent a year: only for an invoice overdue, counted from
// its first due date; none without a rate or a due date, or while it is not yet due.
Verzugszins verzugszins(const platform::Decimal& offen, const platform::Decimal& satz, const QDate& erstFaellig, const QDate& heute);
QString zinsErklaerung(const Verzugszins& z, const platform::Decimal& satz, const platform::Decimal& offen);
extern const QString kGerichtHinweis;

// The level an invoice stands at: MahnKz, else the highest dunning date filled, else 0.
int mahnStufeVon(const db::Row& re);
// Due for the next level: no next due date, or it lies before today.
bool mahnFaellig(const QDate& naechstFaellig, const QDate& heute);
// The payment deadline of a letter of that level: today + MaFrist, 14 days when none is set.
QDate mahnFrist(const MahnStufe& p, const QDate& heute);
// The footer with the deadline in place of its "<...>" mark; a text without the mark unchanged.
QString mahnFussZeile(const QString& maFuss, const QDate& frist);

struct MahnPosten {
    qint64 lfdNr = 0;
    int jahr = 0, nr = 0;
    QDate reDat, erstFaellig, naechstFaellig;
    int stufe = 0;          // the level this letter gives it (printed and written alike)
    bool anheben = false;   // due and below 3: this letter raises it
    QDate neuFaellig;       // raised: today + the payment period of its new level
    platform::Decimal reBetrag{0, 2}, offen{0, 2}, gebuehr{0, 2}, zins{0, 2}, summe{0, 2};
    platform::Decimal eingang{0, 2}, zinsSatz{0, 2};   // received as read, and the rate of its interest
    QString hinweis;
};

struct MahnBrief {
    int lfdNr001 = 0;
    int stufe = 1;
    QDate datum, frist;
    bool wiederholung = false;
    QString ident, kundenId, dokumentName;
    QString kundeName1, kundeName2;   // the customer row's names, for the header of the following pages
    MahnStufe par;
    RechDokument kopf;   // company, address, banks, logo
    QList<MahnPosten> posten;
    platform::Decimal summe{0, 2}, gebuehren{0, 2}, zinsen{0, 2};
    QString fuss;
    QString geschaeftsfuehrung;   // footer line before the register entry, business database only
    QStringList fehler;   // the company or the customer cannot be read: the letter cannot go out
};

// "MA_" customer "_" yyyymmdd
QString mahnName(int lfdNr001, const QDate& heute);
// <invoice folder>\MAHN\<name>.pdf in the configuration's form
QString mahnDatei(const core::TDataModule01& dm, const QString& name);

// Reads the customer's open invoices and computes the letter; refused when there is none. The letter's
// level follows the highest level among them, or with `nurErsteStufe` the level of the first one.
core::WriteResult ladeMahnung(core::TDataModule01& dm, int lfdNr001, const QDate& heute, bool wiederholung, MahnBrief& out,
                              bool nurErsteStufe = false);
report::Document layoutMahnung(const MahnBrief& b);

class Mahnlauf {
public:
    explicit Mahnlauf(core::TDataModule01& dm);
    // Open invoices due for dunning (repeat mode: those dunned before), by invoice date when given.
    db::Rows auswahl(const QDate& von, const QDate& bis, bool wiederholung, const QDate& heute = QDate::currentDate()) const;
    // Issues the letter: raises its invoices that are due and files the PDF copy under MAHN, all or
    // nothing. Refused for a letter with `fehler`, and when an invoice it lists was dunned, settled or
    // cancelled since it was read, or its amount, what was received on it, its interest or, for one it
    // raises, its next due date changed: the letter is read again.
    // The copy goes to MAHN as "<name>.pdf.part" before the commit and is renamed after it, replacing the
    // day's earlier copy in that one rename.
    core::WriteResult buchen(const MahnBrief& b);
    // Settles what a letter stopped midway left in MAHN (each run does so first): a ".part" becomes the copy
    // when exactly the raises it was written with were committed (its list beside it, ".pdf.anh"); any other
    // ".part", list and temporary file goes. Only files older than `vor`: a younger one may be another
    // workstation's letter under way.
    int aufraeumen(const QDateTime& vor = QDateTime::currentDateTime().addSecs(-60));

private:
    platform::OffenerOrdner ablage(bool anlegen = false) const;
    // Whether every raise the list `liste` names is recorded; none when the invoices cannot be read.
    std::optional<bool> angehoben(const platform::OffenerOrdner& ordner, const QString& liste) const;
    core::TDataModule01& dm_;
};

} // namespace accounting
