#pragma once
#include <QHash>
#include <QList>
#include <QString>

#include "core/TableDataset.h"

namespace core {

struct TDataModule01;

// One edit field of the own-company form: its column, caption and the most characters it takes.
struct FStammFeld {
    QString spalte;
    QString caption;
    int breite = 0;
};
// The text fields in the order of the form (Mandant and MandantenSystem are handled apart).
const QList<FStammFeld>& fstammFelder();

// The single row of VAKO013 as the form edits it.
struct FirmenStamm {
    bool neu = true;                 // no row yet: saving inserts it
    qint64 LfdNr = 0;
    QHash<QString, QString> werte;   // column (as fstammFelder names it) -> text
    QString Mandant;                 // tenant number as typed
    QString MandantenSystem;         // 0, 1 or 2
    QString wert(const QString& spalte) const { return werte.value(spalte); }
    GelesenerSatz gelesen;           // the row as loaded: a save writes only what differs from it
    QStringList wieBeimLesen;        // columns whose fields show what they showed at load: written as loaded
};

extern const QString kFStammSpeichernFrage;
extern const QString kFStammGespeichert;   // shown after a save

class FStamm {
public:
    explicit FStamm(TDataModule01& dm) : dm_(dm) {}

    // The row whose key is 1, else the first row; none: a new record. Below access level 99 the tenant
    // fields show the program-wide GlMandant and GlMandSys. Throws db::DbError.
    FirmenStamm Laden();
    // Tenant number and tenant mode are changed only at access level 99.
    bool mandantAenderbar() const;
    // Checks the input and writes the row with its stamp, in one transaction. Over-long or wrong input is
    // refused with a message naming the field; nothing is written then. A saved row's names and address
    // become the program-wide firm fields.
    WriteResult Speichern(FirmenStamm& f);

private:
    TDataModule01& dm_;
};

} // namespace core
