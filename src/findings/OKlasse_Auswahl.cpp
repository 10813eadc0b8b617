/*
 * Reads the object classes from VAKO033 and turns a selection into a result for the caller. Main
 * classes and sub-classes share the table and are told apart by comparing LfdNr with Gruppe.
 * uebernehmen() works only on rows already read and needs no database, and felder() packs its
 * result into a map.
 */
#include "findings/OKlasse_Auswahl.h"

#include "core/DataModule.h"
#include "db/Conditions.h"

namespace findings {

const QString kOKlassenLesefehler = QStringLiteral("FEHLER:\r\n\r\nBei der Ermittlung der ObjektKlassen ist ein Fehler aufgetreten");

QVariantMap OKlasseErgebnis::felder() const {
    QVariantList nummern;
    // The order is kept, so entry i still belongs to entry i of li_uebtext.
    for (int n : li_ueblfdnr) nummern << n;
    return {{QStringLiteral("ueb_OKText"), ueb_OKText}, {QStringLiteral("ueb_UKText"), ueb_UKText},
            {QStringLiteral("ueb_KlasseLfdnr"), ueb_KlasseLfdnr}, {QStringLiteral("li_uebtext"), li_uebtext},
            {QStringLiteral("li_ueblfdnr"), nummern}};
}

OKlasseAuswahl::OKlasseAuswahl(core::TDataModule01& dm) : dm_(dm) {}

db::Rows OKlasseAuswahl::hauptklassen(const QString& such, bool alle) const {
    db::Conditions w(dm_.db().dialect());
    // A main class is its own group: LfdNr 5 with Gruppe 5 is one, LfdNr 8 with Gruppe 5 is a
    // sub-class of it.
    w.add(QStringLiteral("LfdNr=Gruppe"));
    if (!alle && !such.isEmpty()) w.contains(QStringLiteral("Klasse"), such);
    return dm_.db().select(QStringLiteral("SELECT DISTINCT Klasse, LfdNr, Gruppe FROM VAKO033") + w.where() +
                               QStringLiteral(" ORDER BY Klasse, LfdNr"),
                           w.binds());
}

db::Rows OKlasseAuswahl::unterklassen(int hauptklasse) const {
    return dm_.db().select(QStringLiteral("SELECT DISTINCT Klasse, LfdNr, Gruppe FROM VAKO033 WHERE Gruppe=? AND Gruppe<>LfdNr "
                                          "ORDER BY Klasse, LfdNr"),
                           {hauptklasse});
}

OKlasseErgebnis OKlasseAuswahl::uebernehmen(const db::Row& haupt, const db::Rows& unter, const db::Row* aktUnter, bool unterZuletzt,
                                            bool mitListe) {
    OKlasseErgebnis e;
    e.ueb_OKText = haupt.str(QStringLiteral("Klasse"));
    if (!unterZuletzt) {
        e.ueb_UKText = e.ueb_OKText;
        e.ueb_KlasseLfdnr = haupt.toInt(QStringLiteral("LfdNr"));
    } else if (!unter.isEmpty() && aktUnter) {
        e.ueb_UKText = aktUnter->str(QStringLiteral("Klasse"));
        e.ueb_KlasseLfdnr = aktUnter->toInt(QStringLiteral("LfdNr"));
    } else {
        // A sub-class was wanted but none is current: the main class number is returned and
        // ueb_UKText stays empty.
        e.ueb_KlasseLfdnr = haupt.toInt(QStringLiteral("LfdNr"));
    }
    if (mitListe) {
        // The main class comes first, so the list has one entry even without sub-classes.
        e.li_uebtext << e.ueb_OKText;
        e.li_ueblfdnr << haupt.toInt(QStringLiteral("LfdNr"));
        for (const db::Row& r : unter) {
            e.li_uebtext << r.str(QStringLiteral("Klasse"));
            e.li_ueblfdnr << r.toInt(QStringLiteral("LfdNr"));
        }
    }
    return e;
}

} // namespace findings
