#pragma once
#include <QString>
#include <QVariantMap>

#include "db/Connection.h"

class QWidget;

namespace core {

struct TDataModule01;

// What the contact search hands back; Erg_LfdNr 0 with Erg_Neu false means nothing was chosen.
struct KundIdentErg {
    int Erg_LfdNr = 0;
    bool Erg_Neu = false;
    QString Erg_KdNR, Erg_SName, Erg_Name1, Erg_name2, Erg_branche, erg_strasse, erg_plz, erg_ort;
    QString Erg_Tel1, Erg_Tel2, Erg_Fax, Erg_Mail, Erg_DLDBNr, Erg_ExtDBNr, Erg_KoordN, Erg_KoordO;
    db::Row Erg_Row;   // the whole picked row, for windows that read further columns
};

// The contact of a VAKO001 row (all columns), as the contact search hands it back.
KundIdentErg kundIdentErg(const db::Row& row);
// The contact becomes the active customer: number, names, address, coordinates, and `extDbNr` as its
// object database (the caller says which of the contact's numbers that is).
void setActiveCustomer(TDataModule01& dm, const KundIdentErg& e, const QString& extDbNr);

// The contact search sits above core; it registers itself as this window (arguments "KArt", "Aufruf",
// "Neu", "Kunde"; result fields as named in KundIdentErg) so the main windows and the other areas can pick
// a contact. Arguments of pickContact: kind of contact, call origin, whether "Neu" is offered, preset customer.
inline const QString kKundIdentWindow = QStringLiteral("TFrm_KundIdent");
QVariantMap kundIdentFields(const KundIdentErg& e);
KundIdentErg kundIdentErg(const QVariantMap& fields);
// Nothing chosen when the window is not registered.
KundIdentErg pickContact(QWidget* parent, TDataModule01& dm, QChar KArt, QChar Aufruf, bool Neu, const QString& Kunde);

} // namespace core
