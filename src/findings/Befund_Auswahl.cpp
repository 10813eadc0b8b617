/*
 * Reads class heads and their entries from VAKO030 and turns the picked rows into a result.
 * klassen supplies the first list, eintraege the second for the class chosen there, and
 * uebernehmen works on the rows the caller holds, without a query. The flag befund_ decides both
 * which entries are read and which part of the result is filled.
 */
#include "findings/Befund_Auswahl.h"

#include "core/DataModule.h"
#include "db/Conditions.h"

namespace findings {

// waehleVorlage asks for these keys by name, so a renamed key has to change there as well.
QVariantMap BefundAuswahlErgebnis::felder() const {
    return {{QStringLiteral("ueb_BefundKText"), ueb_BefundKText}, {QStringLiteral("ueb_BefundLText"), ueb_BefundLText},
            {QStringLiteral("ueb_ObjektKlasse"), ueb_ObjektKlasse}, {QStringLiteral("ueb_ObjektBez"), ueb_ObjektBez},
            {QStringLiteral("ueb_ObjLfdnr"), ueb_ObjLfdnr}};
}

BefundTexte befundTexte(const db::Row& vorlage, bool plural) {
    // The plural short text decides for both: if it is filled and LangtextM is empty, the long
    // text is empty too and does not fall back to the singular.
    if (plural && !vorlage.str(QStringLiteral("ObjektBezeichnungM")).isEmpty())
        return {vorlage.str(QStringLiteral("ObjektBezeichnungM")), vorlage.str(QStringLiteral("LangtextM")), true};
    return {vorlage.str(QStringLiteral("ObjektBezeichnung")), vorlage.str(QStringLiteral("Langtext1")), false};
}

BefundAuswahl::BefundAuswahl(core::TDataModule01& dm, bool u_befund) : dm_(dm), befund_(u_befund) {}

db::Rows BefundAuswahl::klassen(const QString& preSelect, bool alle) const {
    db::Conditions w(dm_.db().dialect());
    w.add(QStringLiteral("LfdNr=Gruppe")).equals(QStringLiteral("Befund"), 0);
    if (!alle && !preSelect.isEmpty()) w.contains(QStringLiteral("ObjektKlasse"), preSelect);
    return dm_.db().select(QStringLiteral("SELECT DISTINCT ObjektKlasse, LfdNr, Gruppe FROM VAKO030") + w.where() +
                               QStringLiteral(" ORDER BY ObjektKlasse, LfdNr"),
                           w.binds());
}

db::Rows BefundAuswahl::eintraege(const QString& klasse) const {
    if (klasse.isEmpty()) return {};
    db::Conditions w(dm_.db().dialect());
    if (befund_) {
        w.equals(QStringLiteral("ObjektKlasse"), klasse).equals(QStringLiteral("Befund"), 1);
    } else {
        w.equals(QStringLiteral("Mandant"), dm_.GlMandant.toInt()).equals(QStringLiteral("Befund"), 0).equals(QStringLiteral("ObjektKlasse"), klasse);
    }
    return dm_.db().select(QStringLiteral("SELECT * FROM VAKO030") + w.where() +
                               QStringLiteral(" ORDER BY ObjektKlasse, ObjektBezeichnung, LfdNr"),
                           w.binds());
}

BefundAuswahlErgebnis BefundAuswahl::uebernehmen(const db::Row* klasse, const db::Row* eintrag, bool plural, bool klasseZuletzt) const {
    BefundAuswahlErgebnis e;
    if (befund_) {
        if (!eintrag) return e;
        const BefundTexte t = befundTexte(*eintrag, plural);
        e.ueb_BefundKText = t.kurz;
        e.ueb_BefundLText = t.lang;
        return e;
    }
    // A class row wins when there is no entry or a class was clicked last; its name then serves as
    // class and as designation. With neither row the result stays empty with number 0.
    if ((!eintrag || klasseZuletzt) && klasse) {
        e.ueb_ObjektKlasse = klasse->str(QStringLiteral("ObjektKlasse"));
        e.ueb_ObjektBez = e.ueb_ObjektKlasse;
        e.ueb_ObjLfdnr = klasse->toInt(QStringLiteral("LfdNr"));
    } else if (eintrag) {
        e.ueb_ObjektKlasse = eintrag->str(QStringLiteral("ObjektKlasse"));
        e.ueb_ObjektBez = eintrag->str(QStringLiteral("ObjektBezeichnung"));
        e.ueb_ObjLfdnr = eintrag->toInt(QStringLiteral("LfdNr"));
    }
    return e;
}

} // namespace findings
