#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "core/Grid.h"
#include "core/TableDataset.h"

namespace db { class Row; using Rows = QList<Row>; }
namespace core { struct TDataModule01; }

// The installation records of one customer (table VAKO092): the entries of that installation's
// configuration file as rows of section, key and value. The window (Vako_Install_form.h) lists them,
// lets the user change values in the grid and creates a prefilled set on request.
namespace contacts {

struct VpnEintrag {
    QString Kapitel;       // "[Database]"
    QString Bezeichnung;   // key
    QString Inhalt;        // value, may be empty
};

// The prefilled set, in the order it is written; DBName is "VAKO_" + the tenant.
QList<VpnEintrag> vpnVorlage(const QString& glMandant);

// The question before a set is created.
QString vpnAnlegenFrage(const QString& kunde);

// Grid columns in their order, and the ones the user may change in the grid.
const QStringList& vpnSpalten();
bool vpnSpalteAenderbar(const QString& spalte);
// Widest text a changeable text column holds (0 for dates).
int vpnSpaltenBreite(const QString& spalte);

// Failed: the message shown, the database's error included.
struct VpnAnlegenErgebnis : core::WriteResult {
    int geschrieben = 0;   // rows written (all of the set, or none)
};

// A row of the grid as the window read it, for its later change.
core::GelesenerSatz gelesenerVpnEintrag(const db::Row& zeile);

class VPNVw {
public:
    VPNVw(core::TDataModule01& dm, int lfdnr001);

    // Makes sure the table exists (creating it tells the user); false: the window closes.
    bool oeffnen();
    // "Anlegen" needs full access or the write right of the last right check.
    bool darfAnlegen() const;
    // Changing values in the grid needs full access or the change right.
    bool darfAendern() const;

    // The customer's rows of the current tenant, in the order they were written.
    db::Rows zeilen() const;
    core::GridQuery abfrage() const;   // the same list for the grid

    // Appends the prefilled set for the customer; the rows of a set belong together, so a failure
    // writes none of them.
    VpnAnlegenErgebnis anlegen();

    // One value changed in the grid; dates are typed "dd.mm.yyyy" (short forms accepted) and an
    // empty text clears the field. A wrong date is refused (its box was shown). `gelesen`, the grid's row
    // as read: a value another workstation changed meanwhile refuses the change (core::postEdit).
    core::WriteResult aendern(qint64 lfdNr, const QString& spalte, const QString& wert, core::GelesenerSatz gelesen = {});

private:
    core::TDataModule01& dm_;
    int lfdnr001_;
};

} // namespace contacts
