/*
 * Composes the search list's statement from the typed fields and the dialog's state, locates rows
 * in the paged result, and converts a chosen row into the result struct and the variant map.
 * Conditions and their values are gathered in one db::Conditions object, from which the WHERE text
 * and the binds are both taken. No state is held between calls: the two level functions change the
 * caller's IdentStand, and the rest work on what they are given. The two look-ups report a
 * database error as -1, the same as "not found".
 */
#include "playgrounds/SPP_Ident.h"

#include "core/DataModule.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "db/Conditions.h"
#include "db/Resolver.h"

#include <QColor>
#include <QRegularExpression>

namespace playgrounds {

namespace {

// A text column in the list's order: without regard to case, empty values first on both engines.
QString textOrder(const db::Dialect& d, const QString& column) {
    return d.upper(QStringLiteral("COALESCE(") + column + QStringLiteral(", '')"));
}

// Blanks alone count as empty here, whereas mitAdresse and most field conditions test isEmpty(). A
// single blank typed as the name therefore still filters, but does not choose the order.
bool gefuellt(const QString& s) { return !s.trimmed().isEmpty(); }

// The condition on ObjektArt the caller passes ("<2", ">1", "> 1"); anything else adds none.
void objektArtBedingung(db::Conditions& w, const QString& s_objart) {
    // The operator goes into the condition as text, so the anchored pattern admits just these six;
    // the number is passed as an int. "> 1" yields ">" and 1.
    static const QRegularExpression re(QStringLiteral("^\\s*(<=|>=|<>|<|>|=)\\s*(\\d+)\\s*$"));
    const QRegularExpressionMatch m = re.match(s_objart);
    if (m.hasMatch()) w.compare(QStringLiteral("o.ObjektArt"), m.captured(1), m.captured(2).toInt());
}

// Takes a copy because remove() changes the string. "<2" and "< 2" are recognised; an equivalent
// such as "<=1" is not.
bool nurPlaetzeArt(QString s_objart) { return s_objart.remove(QLatin1Char(' ')) == QLatin1String("<2"); }

// The object number (olfdnr): a trailing blank asks for exactly that number, else every number that
// contains the digits.
void objektNummer(db::Conditions& w, const QString& typed) {
    // "12" finds 12, 112 and 1205, while "12 " finds 12 alone.
    if (!gefuellt(typed)) return;
    if (typed.endsWith(QLatin1Char(' '))) {
        bool ok = false;
        const int n = typed.trimmed().toInt(&ok);
        // Text that is no number must list nothing here; adding no condition would leave the list
        // unfiltered by this field.
        if (ok) w.equals(QStringLiteral("o.olfdnr"), n);
        else w.nothing();
        return;
    }
    w.contains(QStringLiteral("CAST(o.olfdnr AS VARCHAR(12))"), typed);
}

// Sorts by the field the search started from, or by inventory number once that field is blank. The
// a. columns can be named without a check: a filled street, postcode or town makes mitAdresse
// true, so identAbfrage has joined the address table.
QString orderFor(const db::Dialect& d, IdentFeld feld, const IdentSuche& s) {
    const QString bez = textOrder(d, QStringLiteral("o.ObjektBezeichnung"));
    const auto text = [&](const QString& col) { return textOrder(d, col); };
    switch (feld) {
    case IdentFeld::InvNr:
        if (gefuellt(s.invnr)) return text(QStringLiteral("o.ObjektIdNr"));
        break;
    case IdentFeld::IdentNr:
        if (gefuellt(s.identnr)) return QStringLiteral("o.LfdNr");
        break;
    case IdentFeld::Bezeichnung:
        if (gefuellt(s.bezeichnung)) return bez;
        break;
    case IdentFeld::Standort:
        if (gefuellt(s.standort)) return text(QStringLiteral("o.ObjektStandort")) + QStringLiteral(", ") + bez;
        break;
    case IdentFeld::Strasse:
        if (gefuellt(s.strasse)) return text(QStringLiteral("a.Adr_Strasse")) + QStringLiteral(", ") + bez;
        break;
    case IdentFeld::Plz:
        if (gefuellt(s.plz)) return text(QStringLiteral("a.Adr_PLZ")) + QStringLiteral(", ") + bez;
        break;
    case IdentFeld::Ort:
        if (gefuellt(s.ort)) return text(QStringLiteral("a.Adr_Ort")) + QStringLiteral(", ") + bez;
        break;
    case IdentFeld::Keins: break;
    }
    return text(QStringLiteral("o.ObjektIdNr"));
}

bool entferntOderGeloescht(const db::Row& r) { return !r.isNull(QStringLiteral("LoeDat")) || !r.isNull(QStringLiteral("EntferntDat")); }
bool gesperrt(const db::Row& r) { return !r.isNull(QStringLiteral("SperrDatum")); }

} // namespace

// The query, the grid columns and uebernehmen must all follow this one answer, since the adr_
// columns exist in a row only when it is true. The location counts too, although its column
// belongs to the object table.
bool mitAdresse(const IdentSuche& s) { return !s.standort.isEmpty() || !s.strasse.isEmpty() || !s.plz.isEmpty() || !s.ort.isEmpty(); }

core::GridQuery identAbfrage(core::TDataModule01& dm, const IdentStand& st, const IdentSuche& s, IdentFeld feld) {
    db::Connection& c = dm.db();
    const db::Resolver names(c);
    const bool adr = mitAdresse(s);
    QString sql = QStringLiteral("SELECT o.LfdNr, o.ObjektBezeichnung, o.ObjektIdNr, o.ObjektKlasse, o.ObjektStandort, o.ObjektArt, "
                                 "o.Gruppe, o.EntferntDat, o.SperrDatum, o.LoeKenn, o.LoeDat");
    db::Conditions w(c.dialect());
    if (adr) {
        // Objects have no site address of their own: a location alone must still find them.
        sql += QStringLiteral(", a.Adr_Strasse AS adr_Strasse, a.Adr_PLZ AS adr_PLZ, a.Adr_Ort AS adr_Ort FROM ") +
               names.table(QStringLiteral("VAKO010")) + QStringLiteral(" o LEFT JOIN ") + names.table(QStringLiteral("VAKO012")) +
               QStringLiteral(" a ON o.LfdNr=a.LfdNr");
        w.equals(QStringLiteral("o.Mandant"), dm.GlMandant.trimmed().toInt());
    } else {
        sql += QStringLiteral(" FROM ") + names.table(QStringLiteral("VAKO010")) + QStringLiteral(" o");
    }
    if (dm.GlMandSys > 0 && dm.GlLfdNr001 > 0) w.equals(QStringLiteral("o.LfdNr_VAKO001"), dm.GlLfdNr001);
    // Without b_entf no condition is added, so deleted rows stay in the list and identStil marks
    // them.
    if (st.b_entf) w.add(QStringLiteral("(o.LoeDat IS NOT NULL) OR (o.Dauer_Entf>?)"), {8});
    if (!s.bezeichnung.isEmpty()) w.contains(QStringLiteral("o.ObjektBezeichnung"), s.bezeichnung);
    if (!s.invnr.isEmpty()) w.contains(QStringLiteral("o.ObjektIdNr"), s.invnr);
    objektArtBedingung(w, st.s_objart);
    // A playground number confines the list unless the level is "<2". With ueb_spp 40, ">1" lists
    // the objects whose Gruppe is 40, while "<2" ignores the 40, so that the other playgrounds can
    // be seen.
    const bool imPlatz = st.ueb_spp > 0 && !nurPlaetzeArt(st.s_objart);
    if (imPlatz) w.compare(QStringLiteral("o.ObjektArt"), QStringLiteral(">"), 1).equals(QStringLiteral("o.Gruppe"), st.ueb_spp);
    objektNummer(w, s.identnr);
    // the finding's object by its running number
    if (s.befundObjekt > 0) w.equals(QStringLiteral("o.LfdNr"), s.befundObjekt);
    else if (s.befundObjekt < 0) w.nothing();
    if (!s.standort.isEmpty()) w.contains(QStringLiteral("o.ObjektStandort"), s.standort);
    if (!s.strasse.isEmpty()) w.contains(QStringLiteral("a.Adr_Strasse"), s.strasse);
    if (!s.plz.isEmpty()) w.contains(QStringLiteral("a.Adr_PLZ"), s.plz);
    if (!s.ort.isEmpty()) w.contains(QStringLiteral("a.Adr_Ort"), s.ort);
    // A typed object or finding number already names what is wanted, so the default limit to
    // ObjektArt 1 is dropped for it. The condition from s_objart still applies.
    const bool nummer = gefuellt(s.identnr) || s.befundObjekt != 0;
    // inside one playground its objects are searched, never "playgrounds only" as well (nothing would match)
    if (!nummer && st.b_alle && !s.plaetzeUndObjekte && !imPlatz) w.equals(QStringLiteral("o.ObjektArt"), 1);
    // The order is handed over apart from the SQL text, which lets zeileVon wrap that text as a
    // subquery.
    return {sql + w.where(), w.binds(), orderFor(c.dialect(), feld, s), QStringLiteral("o.LfdNr"), QStringLiteral("LfdNr")};
}

QList<core::GridColumn> identSpalten(bool mitAdr) {
    QList<core::GridColumn> cols = {
        {QStringLiteral("LfdNr"), QStringLiteral("Nr"), 5, core::GridFormat::Integer},
        {QStringLiteral("ObjektIdNr"), QStringLiteral("InvNr"), 10},
        {QStringLiteral("ObjektBezeichnung"), QStringLiteral("Bezeichnung"), 30},
        {QStringLiteral("ObjektKlasse"), QStringLiteral("Kategorie"), 10},
        {QStringLiteral("ObjektStandort"), QStringLiteral("Standort"), mitAdr ? 15 : 30},
    };
    // These names are the aliases identAbfrage gives the joined columns, so mitAdr must come from
    // the same search as the query.
    if (mitAdr) {
        cols << core::GridColumn{QStringLiteral("adr_Strasse"), QStringLiteral("Strasse"), 20}
             << core::GridColumn{QStringLiteral("adr_PLZ"), QStringLiteral("PLZ"), 6}
             << core::GridColumn{QStringLiteral("adr_Ort"), QStringLiteral("Ort"), 20};
    }
    return cols;
}

// Removal outranks a lock: a row that is both appears grey and struck through, not red.
// uebernahmeWarnung decides in the same order.
core::GridStyle identStil(const db::Row& r) {
    core::GridStyle st;
    if (entferntOderGeloescht(r)) {
        st.foreground = QColor(0x80, 0x80, 0x80);
        st.strikeOut = true;
    } else if (gesperrt(r)) {
        st.foreground = QColor(0xFF, 0, 0);
    }
    return st;
}

// Searches the loaded rows first, then asks the database whether the list holds the number at all,
// and only then loads pages. Rows it loads stay in the model.
int zeileVon(db::Connection& c, core::GridModel& liste, int lfdnr) {
    const auto suche = [&](int ab) {
        for (int r = ab; r < liste.rows().size(); ++r)
            if (liste.rows().at(r).toInt(QStringLiteral("LfdNr")) == lfdnr) return r;
        return -1;
    };
    int r = suche(0);
    if (r >= 0 || !liste.canFetchMore()) return r;
    const core::GridQuery& q = liste.query();
    try {
        // Without this check a number outside the list would pull in every page before giving up.
        // The new placeholder stands last in the statement, so lfdnr is appended after the query's
        // own binds.
        if (!c.first(QStringLiteral("SELECT 1 FROM (") + q.sql + QStringLiteral(") g WHERE g.LfdNr=?"), q.binds + QVariantList{lfdnr}))
            return -1;
    } catch (const db::DbError&) {
        return -1;
    }
    // Each round looks at the newly loaded rows alone. With pages of 100 and the first one loaded,
    // a hit at index 250 takes two rounds. If the row has vanished since the check, the loop ends
    // with the last page and r stays -1.
    while (r < 0 && liste.canFetchMore()) {
        const int ab = int(liste.rows().size());
        liste.fetchMore();
        r = suche(ab);
    }
    return r;
}

// 0 and -1 must stay distinct: identAbfrage adds no condition for 0 and lists nothing for -1.
// Zero, a number too large for an int, a failed read and a finding without an object all give -1.
int befundObjekt(core::TDataModule01& dm, const QString& befundNr) {
    if (!gefuellt(befundNr)) return 0;
    bool ok = false;
    const int nr = befundNr.trimmed().toInt(&ok);
    if (!ok || nr <= 0) return -1;
    db::Rows rows;
    try {
        core::SQL_VAKO020(dm, QStringLiteral("VAKO020"), 0, nr, false, &rows);
    } catch (const db::DbError&) {
        return -1;
    }
    const int objekt = rows.isEmpty() ? 0 : rows.first().toInt(QStringLiteral("LfdNr_VAKO010"));
    return objekt > 0 ? objekt : -1;
}

// A row with LfdNr 12 and ObjektArt 1 gives 12; a row with LfdNr 57, ObjektArt 3 and Gruppe 12
// gives 12 as well.
int platzDerZeile(const db::Row& r) {
    return r.toInt(QStringLiteral("ObjektArt")) < 2 ? r.toInt(QStringLiteral("LfdNr")) : r.toInt(QStringLiteral("Gruppe"));
}

// ueb_spp is left alone on purpose of both level changes: on this level it no longer confines the
// list but still tells the dialog which playground to select.
void aufPlatzEbene(IdentStand& st) {
    st.s_objart = QStringLiteral("<2");
    st.b_alle = true;
}

// With ueb_spp still set, ">1" makes identAbfrage list that playground's objects; with 0 it lists
// the objects of all playgrounds.
void aufObjektEbene(IdentStand& st) {
    st.s_objart = QStringLiteral(">1");
    st.b_alle = false;
}

std::optional<QString> uebernahmeWarnung(const db::Row& r, bool b_entf) {
    // With b_entf the list consists of removed rows, so a warning would come up for what the user
    // asked to see.
    if (b_entf) return std::nullopt;
    const QString kopf = QStringLiteral("ACHTUNG:\r\n\r\nDas angewählte Objekt\r\n>>  ") + r.str(QStringLiteral("ObjektBezeichnung"));
    if (entferntOderGeloescht(r)) return kopf + QStringLiteral("\r\nwurde ENTFERNT bzw. GELÖSCHT!");
    if (gesperrt(r)) return kopf + QStringLiteral("\r\nist GESPERRT!");
    return std::nullopt;
}

SPPIdentErg uebernehmen(const db::Row& r, const IdentSuche& s) {
    SPPIdentErg e;
    e.Erg_LfdNr = r.toInt(QStringLiteral("LfdNr"));
    e.Erg_Gruppe = r.toInt(QStringLiteral("Gruppe"));
    e.Erg_invnr = r.str(QStringLiteral("ObjektIdNr"));
    e.Erg_Bez = r.str(QStringLiteral("ObjektBezeichnung"));
    e.Erg_Klasse = r.str(QStringLiteral("ObjektKlasse"));
    // s must be the search that produced the row, because the adr_ columns are missing from a row
    // read without the join.
    if (mitAdresse(s)) {
        e.Erg_Standort = r.str(QStringLiteral("ObjektStandort"));
        e.erg_strasse = r.str(QStringLiteral("adr_Strasse"));
        e.erg_plz = r.str(QStringLiteral("adr_PLZ"));
        e.erg_ort = r.str(QStringLiteral("adr_Ort"));
    }
    return e;
}

SPPIdentErg neuesObjekt() {
    SPPIdentErg e;
    e.erg_neu = true;
    return e;
}

// The keys must match those in identErg letter for letter; a key that differs is read back as 0,
// empty or false without an error.
QVariantMap identFelder(const SPPIdentErg& e) {
    return {{QStringLiteral("Erg_LfdNr"), e.Erg_LfdNr},       {QStringLiteral("Erg_Gruppe"), e.Erg_Gruppe},
            {QStringLiteral("Erg_invnr"), e.Erg_invnr},       {QStringLiteral("Erg_Bez"), e.Erg_Bez},
            {QStringLiteral("Erg_Klasse"), e.Erg_Klasse},     {QStringLiteral("Erg_Standort"), e.Erg_Standort},
            {QStringLiteral("erg_strasse"), e.erg_strasse},   {QStringLiteral("erg_ort"), e.erg_ort},
            {QStringLiteral("erg_plz"), e.erg_plz},           {QStringLiteral("erg_neu"), e.erg_neu}};
}

// An empty map gives the default result, which means that nothing was chosen.
SPPIdentErg identErg(const QVariantMap& f) {
    SPPIdentErg e;
    e.Erg_LfdNr = f.value(QStringLiteral("Erg_LfdNr")).toInt();
    e.Erg_Gruppe = f.value(QStringLiteral("Erg_Gruppe")).toInt();
    e.Erg_invnr = f.value(QStringLiteral("Erg_invnr")).toString();
    e.Erg_Bez = f.value(QStringLiteral("Erg_Bez")).toString();
    e.Erg_Klasse = f.value(QStringLiteral("Erg_Klasse")).toString();
    e.Erg_Standort = f.value(QStringLiteral("Erg_Standort")).toString();
    e.erg_strasse = f.value(QStringLiteral("erg_strasse")).toString();
    e.erg_ort = f.value(QStringLiteral("erg_ort")).toString();
    e.erg_plz = f.value(QStringLiteral("erg_plz")).toString();
    e.erg_neu = f.value(QStringLiteral("erg_neu")).toBool();
    return e;
}

} // namespace playgrounds
