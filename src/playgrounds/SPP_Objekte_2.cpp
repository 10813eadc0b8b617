/*
 * Reads, lists and saves places and their objects, which share one table: ObjektArt below 2 is a
 * place, from 2 on an object, and Gruppe names the place a row belongs to. The upper part turns
 * program state into titles, command flags, list queries and question texts for a window. ladeSatz
 * delivers a record for display, and its row as read goes back into speichereObjekt, which
 * compares against it to tell what the user changed. The save is one transaction: locks, row,
 * address, findings, card entry, ratings. Shared fields of TDataModule01 such as GlGruppe are
 * changed on the way and put back after a failure.
 */
#include "playgrounds/SPP_Objekte_2.h"
#include "playgrounds/ObjektBezug.h"
#include "core/Sperrfolge.h"
#include "core/BildAblage.h"

#include "core/Feldlaenge.h"
#include "core/Eingabe.h"
#include "core/Lesefehler.h"
#include "core/KundenDaten.h"
#include "core/Haltepunkt.h"
#include "core/KlassenSperre.h"
#include "core/DataModule.h"
#include "core/RunningNumbers.h"
#include "core/TableDataset.h"
#include "core/Verweise.h"
#include "core/a_VAKO_Kartei.h"
#include "core/a_VAKO_Listen.h"
#include "core/a_ZFkt_SPP.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "core/FeldWert.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "playgrounds/SPP_Objekte_2_Bilder.h"

namespace playgrounds {

using core::Record;

ObjekteAufruf objekteAufruf(int spp_nr, int obj_nr, QChar OArt, QChar VArt, QChar PArt, bool u_childli, bool u_entf) {
    ObjekteAufruf a;
    a.spp_nr = spp_nr;
    a.obj_nr = obj_nr;
    a.o_art = OArt;
    a.v_art = VArt;
    a.prf_art = PArt;
    // The child list counts only together with a playground: spp_nr 0 gives false even when
    // u_childli is set.
    a.b_glchildli = spp_nr > 0 && u_childli;
    a.ueb_entf = u_entf;
    return a;
}

// The bounds are tested upwards, so the first that fits decides: 768 gives 5, 1079 gives 8. 1200
// itself still gives 9, and 1201 gives 10.
int listenZeilen(int h) {
    if (h < 800) return 5;
    if (h < 1024) return 6;
    if (h < 1080) return 8;
    if (h <= 1200) return 9;
    return 10;   // above 10000 the design value, also 10
}

namespace {
bool externeDb(const core::TDataModule01& dm) { return core::eigeneKundenDatenbank(dm); }
// GlMandant is a text; blanks and "0" both mean that no tenant is set.
bool mandantGesetzt(const core::TDataModule01& dm) {
    const QString m = dm.GlMandant.trimmed();
    return !m.isEmpty() && m != QLatin1String("0");
}
} // namespace

// One grouped statement delivers both counts. A kind without rows has no group, so its count keeps
// the start value of PlatzZahlen. Storage places and furniture are not counted, nor are rows with
// a deletion or removal day.
PlatzZahlen platzZahlen(core::TDataModule01& dm) {
    db::Connection& c = dm.db();
    db::Conditions w(c.dialect());
    w.in(QStringLiteral("ObjektArt"), QList<int>{1, 2}).isNull(QStringLiteral("LoeDat")).isNull(QStringLiteral("EntferntDat"));
    // Without an active customer the counts run over all customers.
    if (dm.GlLfdNr001 > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001);
    PlatzZahlen z;
    const db::Rows rows = c.select(QStringLiteral("SELECT ObjektArt, COUNT(*) AS Anzahl FROM ") + core::spp::objectTable(dm) +
                                       w.where() + QStringLiteral(" GROUP BY ObjektArt"),
                                   w.binds());
    // The conditional picks the member that is assigned to. Since the WHERE lets through just the
    // kinds 1 and 2, anything other than 1 is an object.
    for (const db::Row& r : rows)
        (r.toInt(QStringLiteral("ObjektArt")) == 1 ? z.plaetze : z.objekte) = r.toInt(QStringLiteral("Anzahl"));
    return z;
}

QString fensterTitel(const core::TDataModule01& dm, const ObjekteAufruf& a, const PlatzZahlen& z) {
    QString t = a.lagerplaetze() ? QStringLiteral("Lagerplatz-Verwaltung (2)") : QStringLiteral("Platz-Verwaltung (2)");
    if (!mandantGesetzt(dm)) return t;
    // with no customer chosen there is no name to show: the title carries no empty "Mandant: "
    if (!dm.GlSuchName.trimmed().isEmpty()) t += QStringLiteral("    Mandant: ") + dm.GlSuchName.trimmed();
    // One playground with twelve objects gives " (1 Platz, 12 Objekte)". Without a playground the
    // whole bracket is left out, whatever the number of objects.
    if (z.plaetze > 0)
        t += QStringLiteral(" (%1 %2, %3 Objekte)")
                 .arg(z.plaetze)
                 .arg(z.plaetze == 1 ? QStringLiteral("Platz") : QStringLiteral("Plätze"))
                 .arg(z.objekte);
    return t;
}

// ---- edit states and commands --------------------------------------------------------------------

const QString kSatz = QStringLiteral("VAKO010");
const QString kAdresse = QStringLiteral("VAKO012");

core::Bearbeitungsrechte objektRechte(const core::TDataModule01& dm) {
    // In a customer's own database the user's rights are not looked at; the default-made rights
    // apply.
    if (externeDb(dm)) return {};
    core::Bearbeitungsrechte r = core::Bearbeitungsrechte::aus(dm);
    r.loeschen = r.voll;   // no right check grants deleting
    return r;
}

// The mode switches commands on, and the two steps after it only take away: first for a customer's
// own database, then for missing rights. A new command belongs in the mode's line and, where it
// writes, in the steps below as well.
Befehle befehle(const core::EditState& satz, bool extern_) {
    Befehle b;
    // Deleting is not offered in Info: it becomes possible in Aendern or in its own mode. A new
    // record can only be saved or given up.
    switch (satz.modus()) {
    case Modus::Info:
        b.ende = b.sortierung = b.suchen = b.neu = b.aendern = b.reihenfolge = b.drucken = b.berichte = b.aufgaben = true;
        break;
    case Modus::Aendern: b.speichern = b.loeschen = b.abbruch = true; break;
    case Modus::Neu: b.speichern = b.abbruch = true; break;
    case Modus::Loeschen: b.loeschen = b.abbruch = true; break;
    }
    // From Info there remain ende, sortierung, suchen and berichte. The early return skips the
    // rights, which could only take away more.
    if (extern_) {
        b.neu = b.aendern = b.speichern = b.loeschen = b.abbruch = b.drucken = b.aufgaben = b.reihenfolge = b.buerger = false;
        return b;
    }
    const core::Bearbeitungsrechte& r = satz.rechte();
    // The old value is part of each term, so a right never switches on what the mode has off:
    // whoever may change still gets no "aendern" while a new record is being entered.
    if (!r.voll) {
        b.aendern = b.aendern && r.aendern;
        b.neu = b.neu && r.anlegen;
        b.loeschen = false;
    }
    return b;
}

// ---- numbering -----------------------------------------------------------------------------------

QString positionsText(const core::TDataModule01& dm, bool istPlatz, int oGruppe, int oLfdNr) {
    // Place 12 reads "12" and its object 3 reads "12-3"; with GlMandSys set and customer 7 active
    // the object reads "7-12-3".
    QString t = istPlatz ? QString::number(oGruppe) : QStringLiteral("%1-%2").arg(oGruppe).arg(oLfdNr);
    if (dm.GlMandSys > 0) t = QString::number(dm.GlLfdNr001) + QLatin1Char('-') + t;
    return t;
}

// Three outcomes: an empty field gives nullopt, and satzAus then sets no NSort; a readable number
// gives itself; any other text gives 0, not nullopt.
std::optional<int> reihenfolgeAus(const QString& feld) {
    if (feld.trimmed().isEmpty()) return std::nullopt;
    bool ok = false;
    const int n = core::tausenderOhnePunkt(feld).trimmed().toInt(&ok);   // "1.000" is a thousand
    return ok ? n : 0;
}

int vorgeschlageneReihenfolge(core::TDataModule01& dm, int platz) {
    core::MaxWertArgs a;
    a.strTabName = QStringLiteral("VAKO010");
    a.u_feld = QStringLiteral("NSort");
    a.u_mit_Parent = false;
    // Entries that are no number above 0 are skipped. If none remains, the list counts as missing
    // and the playground decides.
    for (const QString& s : dm.GlChildLi)
        if (const int n = s.trimmed().toInt(); n > 0) a.node_Liste.append(n);
    a.b_li = !a.node_Liste.isEmpty();
    // without a child list the playground's objects count (its own row is no object)
    if (!a.b_li) a.u_zusatz = {{QStringLiteral("Gruppe"), core::MaxCondition::Op::Eq, platz}};
    // The next number after the highest: with 7 as the highest NSort the proposal is 8.
    return core::GetMaxWert(dm.db(), a) + 1;
}

// ---- panel lists ---------------------------------------------------------------------------------

QString listenOrdnung(int sortierung) {
    static const QString ordnungen[] = {
        QStringLiteral("o.ObjektArt, o.ObjektKlasse, o.ObjektBezeichnung"),
        QStringLiteral("o.ObjektArt, o.ObjektBezeichnung"),
        QStringLiteral("o.ObjektArt, o.Gruppe, o.LfdNr"),
        QStringLiteral("o.ObjektArt, o.Fehlerklasse DESC, o.ObjektBezeichnung"),
        QStringLiteral("o.ObjektArt, o.NSort"),
        QStringLiteral("o.ObjektArt, o.Gruppe, o.LfdNr"),
    };
    // A choice outside the range is pulled to its edge: -1 sorts as 0, 9 as 5. Item 5 sorts like
    // item 2 but also stands for the view of removed rows in listenAbfrage. ObjektArt leads each
    // order, so places come before objects.
    return ordnungen[qBound(0, sortierung, 5)];
}

namespace {
const QString kHinweisArt = QStringLiteral("Hinweis_Befund");

// A row counts as there unless it is deleted or permanently removed. The NULL branch is needed
// because a comparison with NULL is never true and would drop rows without a mark. EntferntDat
// plays no part: an object removed but not for good stays in the normal list.
void vorhanden(db::Conditions& w, const QString& a) {
    w.isNull(a + QStringLiteral(".LoeDat"))
        .add(QStringLiteral("(%1.Dauer_Entf<?) OR (%1.Dauer_Entf IS NULL)").arg(a), {QStringLiteral("9")});
}

// Permanently removed, removed or deleted.
void entfernt(db::Conditions& w) {
    // Days up to this one do not count as a removal or deletion. The condition is not the opposite
    // of vorhanden: a row with an EntferntDat of 2015 and no permanent mark meets both and appears
    // in both views.
    const QDate seit(2000, 1, 1);
    w.add(QStringLiteral("(o.Dauer_Entf>?) OR (o.EntferntDat>?) OR (o.LoeDat>?)"), {QStringLiteral("8"), seit, seit});
}
} // namespace

// Tells which view shows a record that was searched for. Object 45 of playground 12, permanently
// removed while the playground is there, gives platz 12, entfernteSicht true and platzGeloescht
// false. Without a group the record is its own place.
SuchZiel suchZiel(core::TDataModule01& dm, int lfdNr, int gruppe) {
    db::Connection& c = dm.db();
    const QString t010 = core::spp::objectTable(dm);
    SuchZiel z;
    z.platz = gruppe > 0 ? gruppe : lfdNr;
    // Uses the same condition as the lists, so the view chosen here is one in which the row will
    // appear.
    const auto da = [&](int nr) {
        db::Conditions w(c.dialect());
        w.equals(QStringLiteral("o.LfdNr"), nr);
        vorhanden(w, QStringLiteral("o"));
        return c.first(QStringLiteral("SELECT o.LfdNr FROM ") + t010 + QStringLiteral(" o") + w.where(), w.binds()).has_value();
    };
    z.entfernteSicht = !da(lfdNr);
    // The place is looked up only when the record itself is gone. For a place searched directly
    // both numbers are the same, so a removed one sets both flags.
    z.platzGeloescht = z.entfernteSicht && !da(z.platz);
    return z;
}

// Builds one of two lists: the places, or the rows of a single place. The conditions are collected
// first, because their texts go into the statement at different spots and their bind values must
// follow that order.
core::GridQuery listenAbfrage(core::TDataModule01& dm, const ListenAuswahl& a) {
    db::Connection& c = dm.db();
    const QString t010 = core::spp::objectTable(dm);
    const bool entfernteSicht = a.sortierung == 5;

    db::Conditions anzahl(c.dialect());   // objects counted on a place's row
    // A place carries its own number in Gruppe, so it would count itself without the second
    // condition.
    anzahl.add(QStringLiteral("c.Gruppe=o.LfdNr")).add(QStringLiteral("c.LfdNr<>o.LfdNr"));
    if (!entfernteSicht) vorhanden(anzahl, QStringLiteral("c"));

    db::Conditions w(c.dialect());
    if (a.nurPlaetze) {
        w.equals(QStringLiteral("o.ObjektArt"), a.lagerplaetze ? 0 : 1);
        // The customer limits only the list of places, and only in a shared database; the rows of
        // one place are already bound by its number.
        if (dm.GlMandSys > 0 && !core::eigeneKundenDatenbank(dm) && dm.GlLfdNr001 > 0)
            w.equals(QStringLiteral("o.LfdNr_VAKO001"), dm.GlLfdNr001);
    } else {
        w.equals(QStringLiteral("o.Gruppe"), a.platz);
    }
    // The normal view shows what is there. The view of removed rows shows removed places, or
    // inside an existing place its removed objects. There ObjektArt above 1 keeps the place's own
    // row out.
    if (!entfernteSicht) {
        vorhanden(w, QStringLiteral("o"));
    } else if (a.nurPlaetze || a.platz == 0) {
        entfernt(w);
    } else if (!a.platzGeloescht) {   // inside a deleted playground every row shows
        w.compare(QStringLiteral("o.ObjektArt"), QStringLiteral(">"), 1);
        entfernt(w);
    }
    if (a.nurPlaetze && !a.ortsteile.isEmpty()) {
        // The districts are joined by OR in a condition of their own, which is then added as one
        // term: two districts give (Ort_OT=? OR Ort_OT=?) beside the other conditions.
        db::Conditions ot(c.dialect(), db::Conditions::Join::Or);
        for (const QString& o : a.ortsteile) ot.equals(QStringLiteral("o.Ort_OT"), o);
        w.add(ot);
    }

    core::GridQuery q;
    // Kategorie of an object is the text of its main class, else of its own class, else the class
    // number as text: class 12 without a text shows "12", number 0 gives NULL. A class that is its
    // own group joins no main class. The four texts are put in by one arg() call, so a percent
    // sign inside one of them is not replaced again.
    q.sql = QStringLiteral(
                "SELECT o.LfdNr_VAKO001, o.LfdNr, o.Gruppe, o.ObjektBezeichnung, o.ObjektKlasse AS Klasse, o.ObjektArt,"
                " o.ObjektIdNr, o.NSort, o.ObjektKlassenId, o.Fehlerklasse, o.Inbetrieb, o.EntferntDat, o.SperrDatum,"
                " o.LoeDat, o.OLfdNr, o.oGruppe,"
                " CASE WHEN o.ObjektArt<2 THEN o.ObjektKlasse"
                " ELSE COALESCE(NULLIF(COALESCE(h.Klasse, k.Klasse), ''), CAST(NULLIF(o.ObjektKlassenId, 0) AS VARCHAR(12))) END AS Kategorie,"
                " CASE WHEN o.ObjektArt<2 THEN (SELECT COUNT(*) FROM %1 c%2) ELSE 0 END AS AnzObjekte,"
                " CASE WHEN o.ObjektArt>1 AND EXISTS (SELECT 1 FROM %3 n WHERE n.SA_1=CAST(o.LfdNr AS VARCHAR(12)) AND n.SA_2=?)"
                " THEN 1 ELSE 0 END AS Hinweis"
                " FROM %1 o LEFT JOIN %4 k ON k.LfdNr=o.ObjektKlassenId"
                " LEFT JOIN %4 h ON h.LfdNr=k.Gruppe AND k.Gruppe<>k.LfdNr AND k.Gruppe>0")
                .arg(t010, anzahl.where(), core::spp::table(dm, QStringLiteral("VAKO014")),
                     core::spp::table(dm, QStringLiteral("VAKO033"))) +
            w.where();
    // The values stand in the order of the question marks in the text: the count's subquery, the
    // note's kind, then the outer WHERE. A new parameter in the statement has to be added at the
    // matching place here.
    q.binds = anzahl.binds();
    q.binds << kHinweisArt;
    q.binds << w.binds();
    q.orderBy = listenOrdnung(a.sortierung);
    // Equal names or sort numbers would leave the order open; the unique LfdNr settles it.
    q.tieBreak = QStringLiteral("o.LfdNr");
    q.key = QStringLiteral("lfdnr");
    return q;
}

int ampelStufe(QChar ampel, int fk, const QDate& entfernt, const QDate& gesperrt, const QDate& geloescht) {
    int stufe = 0;
    // Two neighbouring classes share a stage: 3 and 4 both give 2. Classes without a case, such as
    // 0, 7 or 8, give 0.
    switch (fk) {
    case 1: case 2: stufe = 1; break;
    case 3: case 4: stufe = 2; break;
    case 5: case 6: stufe = 3; break;
    case 9: stufe = 9; break;
    default: break;
    }
    // The dates matter only for 'C'; other values of `ampel` show the class alone.
    if (ampel != QLatin1Char('C')) return stufe;
    const QDate grenze(1900, 1, 1);
    // The order is the rank: with a deletion and a lock both set the result is 10. The first valid
    // date ends the search, and when it is no later than 1 January 1900 the stage of the class is
    // returned.
    const std::pair<QDate, int> daten[] = {{geloescht, 10}, {entfernt, 9}, {gesperrt, 8}};
    for (const auto& [datum, s] : daten)
        if (datum.isValid()) return datum > grenze ? s : stufe;
    return stufe;
}

// ---- record display ------------------------------------------------------------------------------

SatzAnzeige ladeSatz(core::TDataModule01& dm, int lfdNr) {
    // When the row is gone, `satz` stays empty and the rest keeps its start values, so callers
    // have to test `satz` before using anything else.
    db::Connection& c = dm.db();
    SatzAnzeige a;
    a.satz = c.first(QStringLiteral("SELECT * FROM ") + core::spp::objectTable(dm) + QStringLiteral(" WHERE LfdNr=?"), {lfdNr});
    if (!a.satz) return a;
    const int art = a.satz->toInt(QStringLiteral("ObjektArt"));
    // Address and place name belong to the place: for object 45 with Gruppe 12 they are read under
    // 12, for a place under its own number.
    const int platz = art < 2 ? lfdNr : a.satz->toInt(QStringLiteral("Gruppe"));
    // The address row carries its place's number (the VAKO012 stamp).
    const db::Rows adresse = core::SQL_VAKO012(dm, platz);
    if (!adresse.isEmpty()) a.adresse = adresse.first();
    // Places have no class number, and 0 means none was chosen; in both cases the two class fields
    // stay as they were made.
    if (const int klasse = a.satz->toInt(QStringLiteral("ObjektKlassenId")); art >= 2 && klasse > 0)
        core::SQL_OKlassen(dm, klasse, a.hauptklasse, a.klasse);
    a.platzName = art < 2 ? a.satz->str(QStringLiteral("ObjektBezeichnung")) : core::SQL_Platzname(dm, platz);
    if (const int kunde = a.satz->toInt(QStringLiteral("LfdNr_VAKO001")); kunde > 0) {
        const auto k = c.first(QStringLiteral("SELECT SuchName, Name1 FROM ") + db::Resolver(c).table(QStringLiteral("VAKO001")) +
                                   QStringLiteral(" WHERE LfdNr=?"),
                               {kunde});
        // A customer number without a row is reported apart from the name, since just this case
        // lets the save accept another customer. The name shown is Name1, or SuchName when that is
        // blank.
        a.kundeFehlt = !k;
        a.kunde = k ? (k->str(QStringLiteral("Name1")).trimmed().isEmpty() ? k->str(QStringLiteral("SuchName")) : k->str(QStringLiteral("Name1"))).trimmed()
                    : kKundeFehlt;
    }
    if (art >= 2) {
        a.letzterBefund = core::Last_Befund(dm, lfdNr, {}, a.letzterBefundKlasse);
        a.umzug = core::Umzug_VAKO019(dm, lfdNr);
    }
    return a;
}

// Pairs the values as read with a name for messages, such as "Der Platz Stadtpark (12)". It must
// be built from the row the window shows: taken later, it would hide what others changed in
// between.
core::GelesenerSatz gelesenerSatz(const db::Row& satz) {
    const QString art = satz.toInt(QStringLiteral("ObjektArt")) < 2 ? QStringLiteral("Der Platz ") : QStringLiteral("Das Objekt ");
    return {core::Record::fromRow(satz), art + satz.str(QStringLiteral("ObjektBezeichnung")).trimmed() + QStringLiteral(" (") +
                                             satz.str(QStringLiteral("ObjektIdNr")).trimmed() + QLatin1Char(')')};
}

// A row that is gone gives an empty result instead of an error.
core::GelesenerSatz gelesenerEintrag(core::TDataModule01& dm, const QString& tabelle, int lfdNr, const QString& name) {
    const auto z = dm.db().first(QStringLiteral("SELECT * FROM ") + db::Resolver(dm.db()).table(tabelle) + QStringLiteral(" WHERE LfdNr=?"), {lfdNr});
    return z ? core::GelesenerSatz{core::Record::fromRow(*z), name} : core::GelesenerSatz{};
}

// ---- list texts, districts and pick lists ---------------------------------------------------------

const QString kKeinEntferntes = QStringLiteral("HINWEIS:\r\n\r\nEs ist KEIN dauerhaft entferntes Objekt vorhanden");
const QString kKeineOrtsteile = QStringLiteral("Ortsteile:\r\n\r\nEs sind keine Ortsteile eingetragen!");
const QString kOrtsteileFehler = QStringLiteral("Fehler <SQL_010 10409>:\r\n\r\nFehler bei Lesen OT!");
const QString kAlleOrte = QStringLiteral(" ALLE Orte/OT");
const QString kNichtIdentifiziert = QStringLiteral("Hinweis:\r\n\r\nSie haben kein Objekt identifiziert.");
const QString kNichtImErfassungsmodus = QStringLiteral("Nicht im Erfassungs- oder Änderungsmodus !");
const QString kKeinObjektMarkiert = QStringLiteral("Hinweis:\r\n\r\nEs ist noch kein Objekt markiert");

QString leereListeText(bool lagerplaetze, bool entfernteSicht) {
    if (entfernteSicht) return QStringLiteral("Kein (dauerhaft) entferntes Objekt vorhanden");
    return lagerplaetze ? QStringLiteral("Kein Lagerplatz vorhanden") : QStringLiteral("Kein Objekt vorhanden");
}

QStringList ortsteile(core::TDataModule01& dm) {
    db::Connection& c = dm.db();
    db::Conditions w(c.dialect());
    // The comparison drops NULL, empty texts and " - " itself, so only entries that sort after the
    // bare separator are offered.
    w.equals(QStringLiteral("ObjektArt"), 1).compare(QStringLiteral("Ort_OT"), QStringLiteral(">"), QStringLiteral(" - "));
    if (dm.GlMandSys > 0 && !externeDb(dm) && dm.GlLfdNr001 > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001);
    QStringList l;
    for (const db::Row& r : c.select(QStringLiteral("SELECT DISTINCT Ort_OT FROM ") + core::spp::objectTable(dm) + w.where() +
                                         QStringLiteral(" ORDER BY Ort_OT"),
                                     w.binds()))
        l << r.str(QStringLiteral("Ort_OT"));
    return l;
}

// Handles the read error itself, whereas ortsteile lets a DbError pass to its caller.
QStringList adressOrtsteile(core::TDataModule01& dm, const QString& ort) {
    QStringList l;
    try {
        for (const db::Row& r : dm.db().select(QStringLiteral("SELECT DISTINCT Adr_OZusatz FROM ") + core::spp::siteTable(dm) +
                                                   QStringLiteral(" WHERE Adr_Ort=? ORDER BY Adr_OZusatz"),
                                               {ort}))
            l << r.str(QStringLiteral("Adr_OZusatz"));
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Ortsteile können nicht gelesen werden!"));
        l.clear();   // the pick list stays empty
    }
    return l;
}

// The family decides twice: which key the entries are read under, and which of their texts make up
// an item. A family without a branch in the loop gives an empty list.
QStringList pickListe(core::TDataModule01& dm, const QString& familie, int objektArt) {
    const QString f = familie.toUpper();
    const bool s = f == QLatin1String("PLATZKATEGORIE") || f == QLatin1String("KOSTENART") || f == QLatin1String("AUFTRAGSART");
    const core::Liste058 l = core::Versorg_Liste_vako058(dm, s ? QStringLiteral("S") : QStringLiteral("SPP"), f);
    QStringList items;
    for (int i = 0; i < l.count; ++i) {
        // value(i) returns an empty text past the end, so texts of uneven length do no harm.
        if (f == QLatin1String("FALLSCHUTZ")) items << l.li_ergtext.value(i);
        else if (f == QLatin1String("AUFTRAGSART") || (f == QLatin1String("PLATZKATEGORIE") && objektArt < 2))
            items << l.li_ergabk.value(i) + QStringLiteral(" (") + l.li_ergbez.value(i) + QLatin1Char(')');
        else if (f == QLatin1String("PLATZKATEGORIE")) items << l.li_ergbez.value(i);
        else if (f == QLatin1String("OBJEKTKLASSE")) items << l.li_ergabk.value(i);   // the family keeps its names there
    }
    return items;
}

// Takes back the "code (name)" form that pickListe builds for places: "SP (Spielplatz)" gives
// "SP". A text without " (" is returned whole, without outer blanks.
QString kategorieCode(const QString& eintrag) {
    const int i = eintrag.indexOf(QStringLiteral(" ("));
    return (i < 0 ? eintrag : eintrag.left(i)).trimmed();
}

CheckBefehl checkBefehl(const core::TDataModule01& dm) {
    CheckBefehl c;
    // With GlZugriff 8 and GlPrfBewertung other than 1 the command shows but is inactive; 99 has
    // it in either case.
    c.sichtbar = dm.GlZugriff >= 8;
    c.aktiv = dm.GlZugriff == 99 || (dm.GlPrfBewertung == 1 && dm.GlZugriff > 7);
    return c;
}

// ---- commands: questions, kind label, decimal check, close ----------------------------------------

QString neuerPlatzFrage(bool lagerplatz) {
    return QStringLiteral("Soll ein NEUER %1 angelegt werden?\r\n\r\nWenn NICHT, klicken Sie auf \"NEIN\"\r\n\r\n"
                          "(Um zu einem bestehenden Platz Geräte anzufügen,\r\nwählen Sie zuerst den gewünschten Platz aus)")
        .arg(lagerplatz ? QStringLiteral("LAGERPLATZ") : QStringLiteral("PLATZ"));
}

QString neuesObjektFrage(const QString& platzName) {
    return QStringLiteral("Soll für den Platz: \r\n") + platzName + QStringLiteral("\r\n\r\nein NEUES Objekt angelegt werden?");
}

const QString kVerwerfenFrage = QStringLiteral(
    "Verarbeitungsfrage:\r\n\r\nSie haben Änderungen durchgeführt!\r\nWollen Sie diese Änderungen VERWERFEN");
const QString kLagerplatzNichtHier = QStringLiteral(
    "Verarbeitungs-Hinweis:\r\n\r\nDas Bearbeiten von Lagerplätzen ist hier nicht möglich!\r\n"
    "Verwenden Sie die Funktion \"Lagerplatz-Verwalten\"");

QString endeFrage(const QString& platzName) {
    return QStringLiteral("Verarbeitungsfrage:\r\n\r\nSie haben Änderungen durchgeführt!\r\n"
                          "Wollen Sie die Bearbeitung des aktuellen Platzes\r\n>") +
           platzName + QStringLiteral("<\r\n trotzdem Beenden?");
}

QString listenKlickFrage(const core::EditState& satz, const QString& treeTitle) {
    // An empty text means that nothing would be lost and the click may go ahead without a
    // question.
    if (!satz.bearbeitet() || !satz.geaendert()) return {};
    const QString modus = satz.modus() == Modus::Neu ? QStringLiteral("Einfüge") : QStringLiteral("Änderungs");
    return QStringLiteral("Sie befinden Sich im %1-Modus!\r\n\r\nWollen Sie die Bearbeitung des aktuellen Datensatzes\r\n"
                          ">> %2 <<\r\n abbrechen und eventuell durchgeführte Eingaben VERWERFEN?")
        .arg(modus, treeTitle);
}

// An unknown code gives an empty text, which objektArtText shows as "PLATZ". The order by LfdNr
// makes the choice steady when a code occurs more than once.
QString Lies_OArt(core::TDataModule01& dm, const QString& code) {
    db::Connection& c = dm.db();
    const auto r = c.first(QStringLiteral("SELECT Kurztext FROM ") + core::spp::table(dm, QStringLiteral("VAKO058")) +
                               QStringLiteral(" WHERE SA=? AND Abk=? AND ArtNr=? ORDER BY LfdNr LIMIT 1"),
                           {QStringLiteral("FI"), QStringLiteral("PLATZKATEGORIE"), code});
    return r ? r->str(QStringLiteral("Kurztext")) : QString();
}

QString objektArtText(int art, const QString& kategorieText) {
    switch (art) {
    case 0: return QStringLiteral("LAGERPLATZ");
    case 1: return kategorieText.isEmpty() ? QStringLiteral("PLATZ") : kategorieText;
    case 2: return QStringLiteral("Objekt");
    case 3: return QStringLiteral("Möblierung");
    default: return QStringLiteral("Objektart nicht definiert");
    }
}

// An empty input is valid and gives an empty text; nullopt is kept for what is no number. "3,456"
// becomes "3.46". "1.234,5" is refused, because after the comma is replaced it holds two points.
std::optional<QString> Check_numerisch(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QString();
    QString z = t;
    z.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = z.toDouble(&ok);
    if (!ok) return std::nullopt;
    return QString::number(d, 'f', 2);
}

void beenden(core::TDataModule01& dm) {
    // Without GlMandSys the active customer is dropped on leaving; with it the number stays for
    // the other windows.
    if (dm.GlMandSys == 0) dm.GlLfdNr001 = 0;
}

// ---- save ----------------------------------------------------------------------------------------

const QString kBezeichnungFehlt = QStringLiteral(
    "Es fehlen Pflicht-Eingaben:\r\n\r\nEs ist keine BEZEICHNUNG für das Objektart angegeben!\r\n"
    "Bitte vervollständigen Sie Ihre Eingabe!");
const QString kKundeNurNeu = QStringLiteral(
    "Der Kunde kann hier nur neu gewählt werden, wenn der gespeicherte Kunde nicht mehr vorhanden ist.\r\n"
    "Einen Platz mit seinen Objekten übergibt der „Platz-Umzug“ einem anderen Kunden.");
const QString kKundeFehlt = QStringLiteral("(Kunde nicht mehr vorhanden)");
const QString kKlasseHinweis = QStringLiteral(
    "Eingabe-Hinweis:\r\n\r\nEine Objekt-Klasse sollte nach Möglichkeit eingetragen werden!\r\n"
    "Bitte vervollständigen Sie bei Bedarf Ihre Eingabe!");

namespace {
const QString kSatzFehlt = QStringLiteral("Fehler:\r\n\r\nFehler beim Lesen Objekt-Datensatz\r\nLfdNr: ");
const QString kPlatzFehlt = QStringLiteral("Der Platz des neuen Objekts ist nicht mehr vorhanden.");
const QString kKlasseFehlt = QStringLiteral("Die Objekt-Klasse ist nicht mehr vorhanden.");

// Cuts at the first bracket even without a blank before it, unlike kategorieCode: "SP(alt)" gives
// "SP" here and stays whole there.
QString bisKlammer(const QString& s) {
    const int i = s.indexOf(QLatin1Char('('));
    return (i < 0 ? s : s.left(i)).trimmed();
}

// Unreadable text and negative numbers become 0, which satzAus treats as "no class number".
int zahlUeberNull(const QString& s) {
    const int n = s.trimmed().toInt();
    return n > 0 ? n : 0;
}

// NULL and blank text both count as not set, in the record to be written as in the stored row; a
// row that does not exist has nothing set.
bool gesetzt(const Record& r, const QString& f) { return !r.value(f).isNull() && !r.isEmpty(f); }
bool gesetzt(const std::optional<db::Row>& r, const QString& f) {
    return r && !r->isNull(f) && !r->str(f).trimmed().isEmpty();
}

// Whether the save changes a removal or lock so that the classes must be rated again. A field the user
// changed (`geaendert`, against the row as read) counts as the save writes it, against the row as stored now;
// one he left alone keeps what is stored and decides nothing.
bool neuBewerten(const Record& rec, const QStringList& geaendert, const std::optional<db::Row>& alt, bool objekt) {
    // The value a field will have after the save: the new one if the user changed it, else the
    // stored one.
    const auto nachher = [&](const QString& f) { return geaendert.contains(f) ? gesetzt(rec, f) : gesetzt(alt, f); };
    if (objekt && geaendert.contains(QStringLiteral("Dauer_Entf")) &&
        (rec.toInt(QStringLiteral("Dauer_Entf")) == 9 || (alt && alt->str(QStringLiteral("Dauer_Entf")).trimmed() > QLatin1String("0"))))
        return true;
    // Taking back a removal day brings the object into the rating again.
    if (objekt && !nachher(QStringLiteral("EntferntDat")) && gesetzt(alt, QStringLiteral("EntferntDat"))) return true;
    const bool sperre = nachher(QStringLiteral("SperrDatum"));
    // A lifted lock counts for places and objects, a new lock only for objects. Moving a lock from
    // one day to another triggers nothing, as it is set before and after.
    if (!sperre && gesetzt(alt, QStringLiteral("SperrDatum"))) return true;
    return objekt && sperre && !gesetzt(alt, QStringLiteral("SperrDatum"));
}

Record satzAus(const core::TDataModule01& dm, const ObjektEingabe& e, const SpeicherKontext& k) {
    // The form's fields are the base, derived values are laid over them, and the fields left as
    // shown are put back last so that they win. Only then does the later comparison with the row
    // as read find what the user really changed, and not what the display made of a value.
    Record rec = e.felder;
    // Key and numbers do not come from the form: speichereObjekt sets the key of an existing row,
    // and a new row's numbers are read back after the insert.
    for (const char* f : {"LfdNr", "OLfdNr", "Gruppe", "oGruppe", "Mandant"}) rec.remove(QString::fromLatin1(f));
    rec.set(QStringLiteral("ObjektArt"), k.objektArt);
    rec.set(QStringLiteral("ObjektKlasse"), bisKlammer(e.klasse));
    // numbers the window shows empty for NULL and 0: NULL stays while the user leaves them so
    const auto leerGezeigt = [](const QVariant& alt) { return alt.toString().trimmed().toInt() == 0; };
    const int klasse = zahlUeberNull(e.klassenNr);
    // A stored NULL with the field left empty stays NULL instead of turning into 0, which would
    // look like a change. A number above 0 is written as it is.
    rec.set(QStringLiteral("ObjektKlassenId"), klasse > 0 ? QVariant(klasse) : core::wieGelesen(k.gelesen, QStringLiteral("ObjektKlassenId"), 0, leerGezeigt));
    if (rec.isEmpty(QStringLiteral("Fallschutz"))) rec.set(QStringLiteral("FallschutzID"), core::wieGelesen(k.gelesen, QStringLiteral("FallschutzID"), 0, leerGezeigt));
    rec.set(QStringLiteral("LfdNr_VAKO005"), dm.GlLfdNr005);
    // At most nine characters are kept and filled with '0' to twenty: "101" is stored as "101" and
    // seventeen zeros.
    if (k.objektArt >= 2) rec.set(QStringLiteral("HWartEmpf"), e.wartung.left(9).leftJustified(20, QLatin1Char('0')));
    if (const auto n = reihenfolgeAus(e.reihenfolge)) rec.set(QStringLiteral("NSort"), *n);
    // a stand-in for no day shows as an empty field: left so, it stays
    for (const char* f : {"Garantie", "Inbetrieb", "SperrDatum", "EntferntDat"})
        if (const QString feld = QString::fromLatin1(f); rec.has(feld))
            rec.set(feld, core::tagWieGelesen(k.gelesen, feld, rec.value(feld).toDate(), false));
    // choices from a list, typed are stored without blanks at their ends; one the user left so stays as read
    rec.set(QStringLiteral("Ort_OT"), core::getipptInForm(k.gelesen, QStringLiteral("Ort_OT"), e.ortsteil, core::ohneRand));
    if (rec.has(QStringLiteral("Fallschutz")))
        rec.set(QStringLiteral("Fallschutz"),
                core::getipptInForm(k.gelesen, QStringLiteral("Fallschutz"), rec.str(QStringLiteral("Fallschutz")), core::ohneRand));
    // A set tick is stored as 9, the value that the lists, the rating and the settling of findings
    // test for.
    rec.set(QStringLiteral("Dauer_Entf"), core::hakenWieGelesen(k.gelesen, QStringLiteral("Dauer_Entf"), e.dauerhaftEntfernt, 9));
    if (!externeDb(dm)) rec.set(QStringLiteral("HygieneKontr"), core::hakenWieGelesen(k.gelesen, QStringLiteral("HygieneKontr"), e.zaehler));
    // a field the user left as it showed goes back as read, whatever the widget made of it
    core::wieGelesenLassen(rec, k.gelesen, e.wieBeimLesen);
    return rec;
}

// The site address belongs to the playground: an object's page shows and saves its playground's.
void schreibeAdresse(core::TDataModule01& dm, const Adresse& a, int platz, core::GelesenerSatz gelesen) {
    db::Connection& c = dm.db();
    Record rec{{QStringLiteral("LfdNr_VAKO010"), platz}, {QStringLiteral("Adr_Strasse"), a.strasse},
               {QStringLiteral("Adr_Zusatz"), a.zusatz}, {QStringLiteral("Adr_PLZ"), a.plz},
               {QStringLiteral("Adr_Ort"), a.ort}};
    // If a place has several address rows, the one with the lowest LfdNr is changed, so repeated
    // saves meet the same row.
    const auto alt = c.first(QStringLiteral("SELECT * FROM ") + core::spp::siteTable(dm) +
                                 QStringLiteral(" WHERE LfdNr_VAKO010=? ORDER BY LfdNr LIMIT 1"),
                             {platz});
    // the row the window showed is the read copy of its change; another (written meanwhile) is taken as it stands
    const bool wieGezeigt = alt && !gelesen.leer() && gelesen.werte.toInt(QStringLiteral("LfdNr")) == alt->toInt(QStringLiteral("LfdNr"));
    if (alt && !wieGezeigt) gelesen = {Record::fromRow(*alt), {}};
    // the district typed is stored without blanks at its ends; left so, as stored
    rec.set(QStringLiteral("Adr_OZusatz"), core::getipptInForm(alt ? gelesen : core::GelesenerSatz{}, QStringLiteral("Adr_OZusatz"),
                                                               a.ortsteil, core::ohneRand));
    core::WriteResult w;
    // Three ways to write: the row as shown is posted against its read copy, a row the window did
    // not show is edited directly, and without any row a new one is inserted.
    if (wieGezeigt) {
        rec.set(QStringLiteral("LfdNr"), alt->toInt(QStringLiteral("LfdNr")));
        w = core::postEdit(dm, core::spp::siteTable(dm), rec, gelesen);
    } else if (alt) {
        rec.set(QStringLiteral("LfdNr"), alt->toInt(QStringLiteral("LfdNr")));
        w = core::postRow(dm, core::spp::siteTable(dm), rec, core::PostMode::Edit);
    } else {
        dm.GlLfdNrAnlage = platz;   // the address row takes the place's number
        w = core::postRow(dm, core::spp::siteTable(dm), rec, core::PostMode::Insert);
    }
    // A failed address write is turned into an exception and so leaves the caller's transaction
    // before its commit: the object's row is not kept without its address.
    core::wirfWennNichtGespeichert(w);
}
} // namespace

namespace {
// Only days a user may enter.
std::optional<core::WriteResult> eingabeAbgelehnt(const ObjektEingabe& e) {
    // Column and caption belong together: the column finds the value and names the refused field,
    // the caption goes into the message. The first bad day ends the check.
    const std::pair<const char*, const char*> tage[] = {
        {"Garantie", "Garantie bis"}, {"Inbetrieb", "Inbetriebnahme"}, {"SperrDatum", "Sperrung am"}, {"EntferntDat", "Entfernt"}};
    for (const auto& [spalte, caption] : tage)
        if (const QString f = core::datumFehler(QString::fromUtf8(caption), e.felder.date(QLatin1String(spalte))); !f.isEmpty())
            return core::WriteResult::refused(core::eingabeFehler(f), QLatin1String(spalte));
    return std::nullopt;
}
} // namespace

namespace {
// Whether the customer `kunde` of an object (a row of `tab`) is there, looked for as the write check looks.
bool kundeDa(db::Connection& c, const QString& tab, int kunde) {
    const QList<const core::Verweis*> v = core::verweiseVon(QStringLiteral("VAKO010"), QStringLiteral("LfdNr_VAKO001"));
    // Answers "not there" only when it was looked up: number 0 or below is no link, and a column
    // without a known reference cannot be checked, so both count as there.
    return kunde <= 0 || v.isEmpty() || !core::verweisZiele(c, tab, *v.first(), {kunde}).isEmpty();
}

// A customer chosen in the window mends a link to one that is gone (old data); handing a playground to another
// customer is the "Platz-Umzug"'s, which takes its objects along. A field left alone decides nothing.
std::optional<core::WriteResult> kundeNeuGewaehlt(db::Connection& c, const QString& tab, const Record& rec, const db::Row& alt,
                                                  const core::GelesenerSatz& gelesen) {
    // nullopt lets the save go on. Read 5, chosen 7: refused while customer 5 exists, allowed once
    // 5 is gone. A row stored without a customer is refused as well, since it holds no broken
    // link.
    if (!rec.has(QStringLiteral("LfdNr_VAKO001"))) return std::nullopt;
    const int wahl = rec.toInt(QStringLiteral("LfdNr_VAKO001"));
    // Without a read copy the stored row stands in for it, so an unchanged number still counts as
    // left alone.
    const int gelesenerKunde = (gelesen.leer() ? Record::fromRow(alt) : gelesen.werte).toInt(QStringLiteral("LfdNr_VAKO001"));
    if (wahl == gelesenerKunde) return std::nullopt;
    // The row as stored now decides, not the one read: another user may have mended the link in
    // the meantime.
    const int jetzt = alt.toInt(QStringLiteral("LfdNr_VAKO001"));
    if (jetzt > 0 && !kundeDa(c, tab, jetzt)) return std::nullopt;
    return core::WriteResult::refused(kKundeNurNeu, QStringLiteral("LfdNr_VAKO001"));
}
} // namespace

// Checks that need no write come first; the rest runs inside guardWrite in one transaction. `r`
// collects the numbers of the saved row along the way, and program state is settled at the end
// according to success or failure.
SpeicherErgebnis speichereObjekt(core::TDataModule01& dm, const ObjektEingabe& e, const SpeicherKontext& k) {
    SpeicherErgebnis r;
    if (e.felder.isEmpty(QStringLiteral("ObjektBezeichnung"))) {
        // Assigns only the WriteResult part of `r`, so its other fields keep their values.
        static_cast<core::WriteResult&>(r) = core::WriteResult::refused(kBezeichnungFehlt, QStringLiteral("ObjektBezeichnung"));
        return r;
    }
    if (const auto nein = eingabeAbgelehnt(e)) {
        static_cast<core::WriteResult&>(r) = *nein;
        return r;
    }
    // a category or class too long for its column is named as the form labels it, not by the column; one
    // left alone goes back as read, whatever the box shows of it
    if (const int breite = core::feldBreite(QStringLiteral("VAKO010"), QStringLiteral("ObjektKlasse"));
        breite > 0 && !e.wieBeimLesen.contains(QStringLiteral("ObjektKlasse"), Qt::CaseInsensitive) &&
        core::zeichenZahl(bisKlammer(e.klasse)) > breite) {
        const QString caption = k.objektArt < 2 ? QStringLiteral("P-Kategorie") : QStringLiteral("G-Klasse");
        static_cast<core::WriteResult&>(r) = core::WriteResult::refused(core::zuLangMeldung(caption, breite), QStringLiteral("ObjektKlasse"));
        return r;
    }
    // a playground's class is its category: it has no class number to pick
    if (k.objektArt == 1 && bisKlammer(e.klasse).isEmpty()) r.hinweis = kKlasseHinweis;
    const bool neu = k.modus == Modus::Neu;
    const bool objekt = k.objektArt >= 2;
    // The write changes these shared fields before it is known whether it succeeds; the old values
    // are needed to put them back.
    const int gruppeVorher = dm.GlGruppe, oGruppeVorher = dm.GloGruppe, anlageVorher = dm.GlLfdNrAnlage;
    // a new object belongs to its playground's customer, whichever customer the program has active
    const int kundeVorher = dm.GlLfdNr001;
    // Filled inside the write and used after it, so that the rating is reported only once the
    // commit is through.
    bool bewerten = false;
    core::ObjektStatusErgebnis bewertung;
    int lfdNr = 0;
    const core::WriteResult w = core::guardWrite([&]() -> core::WriteResult {
        db::Connection& c = dm.db();
        const QString tab = core::spp::objectTable(dm);
        db::Transaction tx(c);
        std::optional<db::Row> alt;
        // Two older states are in play: `alt` is the row as stored now, k.gelesen the row the
        // window showed. A row deleted in between ends the save with its number in the message.
        if (!neu) {
            alt = c.first(QStringLiteral("SELECT * FROM ") + tab + QStringLiteral(" WHERE LfdNr=?"), {k.lfdNr});
            if (!alt) return core::WriteResult::failed(kSatzFehlt + QString::number(k.lfdNr));
        }
        // the playground before the class (the one lock order): a new object is read under its playground's
        // row, a save that re-rates takes it for the re-rating
        Record rec = satzAus(dm, e, k);
        // what the user changed against the row as read: only that decides the writes derived from it
        const QStringList geaendert = neu ? rec.fields() : core::geaenderteFelder(tab, rec, k.gelesen);
        const bool entfernt = rec.toInt(QStringLiteral("Dauer_Entf")) == 9;
        // Has to be known before the locks: an existing row's playground is locked only when a
        // rating follows, so correcting a name does not hold up others there.
        bewerten = neuBewerten(rec, geaendert, alt, objekt);
        if (const int platz = neu ? (objekt ? k.platz : 0) : alt->toInt(QStringLiteral("Gruppe")); platz > 0 && (neu || bewerten))
            core::sperreZumBewerten(c, tab, {platz});
        // a class number the save writes is written under the class's lock, so a deletion of the class
        // either came first or lets go of it; a number left behind would name the next new class
        if (const int klasse = rec.toInt(QStringLiteral("ObjektKlassenId"));
            klasse > 0 && (neu || k.gelesen.leer() || k.gelesen.werte.toInt(QStringLiteral("ObjektKlassenId")) != klasse)) {
            // Reached only when the number is new or differs from the one read; a class left at 12
            // needs no lock. If the class is gone, the save ends before anything is written.
            if (!core::klasseSperren(c, klasse)) return core::WriteResult::refused(kKlasseFehlt, QStringLiteral("ObjektKlasse"));
            core::halt("objekt.klasseGesperrt");
        }
        if (neu) {
            // Holds for a place; for an object it is replaced below by the customer of its
            // playground.
            rec.set(QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001);
            for (const char* f : {"TreeSort1", "TreeSort2", "TreeSort3"}) rec.set(QString::fromLatin1(f), QStringLiteral("0"));
            if (!dm.GlAtrNrS.trimmed().isEmpty()) rec.set(QStringLiteral("TreeSort1"), dm.GlAtrNrS);
            rec.set(QStringLiteral("Fehlerklasse"), 0);
            if (objekt) {
                // read under the playground's lock: a playground handed to another customer meanwhile
                // takes the new object along, or hands it its new customer and numbers
                core::sperrfolge(c, core::Sperre::Platz, {k.platz});
                const auto platz = c.first(QStringLiteral("SELECT oGruppe, COALESCE(LfdNr_VAKO001, 0) AS kunde FROM ") + tab +
                                               QStringLiteral(" WHERE LfdNr=?") + c.dialect().forUpdate(),
                                           {k.platz});
                if (!platz || k.platz <= 0) return core::WriteResult::refused(kPlatzFehlt);
                // The shared group fields are set before postRow: the object's group is the
                // playground's number, and GloGruppe is the playground's own oGruppe as read under
                // the lock.
                dm.GlGruppe = k.platz;
                dm.GloGruppe = platz->toInt(QStringLiteral("oGruppe"));
                // A playground without a customer leaves the active one in force. The change lasts
                // until the write has ended, so the card entry below gets the same customer as the
                // row.
                if (const int kunde = platz->toInt(QStringLiteral("kunde")); kunde > 0) dm.GlLfdNr001 = kunde;
                rec.set(QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001);
            } else {
                dm.GlGruppe = dm.GloGruppe = 0;   // its own group, numbered with the row
            }
        } else {
            rec.set(QStringLiteral("LfdNr"), k.lfdNr);
            if (alt->str(QStringLiteral("Fehlerklasse")).trimmed().isEmpty()) rec.set(QStringLiteral("Fehlerklasse"), 0);
            // the stamp fills an empty class link with "1"; the form does not edit it
            rec.set(QStringLiteral("LfdNr_Objektklasse"), alt->value(QStringLiteral("LfdNr_Objektklasse")));
            if (const auto nein = kundeNeuGewaehlt(c, tab, rec, *alt, k.gelesen)) return *nein;
        }
        core::GelesenerSatz gelesen = k.gelesen;
        // An existing row is posted together with the copy read for the window, a new one has
        // nothing to compare with.
        const core::WriteResult satz = neu ? core::postRow(dm, tab, rec, core::PostMode::Insert) : core::postEdit(dm, tab, rec, gelesen, {QStringLiteral("LfdNr_VAKO005")});
        if (!satz.ok()) return satz;
        lfdNr = int(satz.key);
        // Read back because the numbers of a new row are known only after the insert; the result
        // and the address need them.
        const auto neuerSatz = c.first(QStringLiteral("SELECT Gruppe, oGruppe, OLfdNr, ObjektIdNr FROM ") + tab +
                                           QStringLiteral(" WHERE LfdNr=?"),
                                       {lfdNr});
        r.gruppe = neuerSatz->toInt(QStringLiteral("Gruppe"));
        r.oGruppe = neuerSatz->toInt(QStringLiteral("oGruppe"));
        r.oLfdNr = neuerSatz->toInt(QStringLiteral("OLfdNr"));
        r.ident = neuerSatz->str(QStringLiteral("ObjektIdNr"));
        // Comes after the row, since a new place has no number before. An object passes its group,
        // so the address is written to the playground and not to the object.
        if (e.adresse) schreibeAdresse(dm, *e.adresse, objekt ? r.gruppe : lfdNr, k.adresseGelesen);
        // a permanent removal the user set settles the object's findings and tasks, one he took back restores
        // them; a tick he left alone decides nothing, whatever the window still shows of it
        if (geaendert.contains(QStringLiteral("Dauer_Entf"))) {
            // A tick set on an object settles, one taken back restores, for a place too. A place's
            // new tick does nothing here, and neither does an unticked new record, which has no
            // earlier state to restore.
            if (objekt && entfernt) Reorg_020_040(dm, true, lfdNr);
            else if (!entfernt && (!k.gelesen.leer() || (alt && alt->toInt(QStringLiteral("Dauer_Entf")) == 9))) Reorg_020_040(dm, false, lfdNr);
        }
        if (!e.karteiText.isEmpty()) {
            core::KKEintrag kk;
            kk.u_sa = QStringLiteral("XXX");
            kk.u_text = e.karteiText;
            kk.u001 = dm.GlLfdNr001;
            kk.u005 = dm.GlLfdNr005;
            // u010A takes the place and u010 the record itself; for a place both lead to its own
            // number.
            kk.u010A = r.gruppe;
            kk.u010 = lfdNr;
            // A refused card entry becomes an exception, so the record is not saved without the
            // entry that belongs to it.
            if (!core::Schreib_KKEintrag(dm, kk)) throw db::DbError(core::kKKEintragFehler(kk.u_sa));
        }
        // The caller's own writes run before the commit and get the number of the row, which for a
        // new record did not exist earlier. An exception from them undoes the save.
        if (k.danach) k.danach(lfdNr);
        // the classes commit with the change that moved them
        if (bewerten)
            bewertung = core::bewertePlaetzeImSchreiben(dm, core::spp::objectTable(dm), core::spp::table(dm, QStringLiteral("VAKO020")), {r.gruppe});
        // a number drawn again may find pictures of a removed row that a kill left behind
        if (neu)
            for (const QString& basis : {dm.paths.sTableDirPic, dm.paths.sTableDirPic_Lok})
                if (const QString ordner = core::bildOrdnerFuerKunde(dm, basis, objektKunde(dm, lfdNr)); !ordner.isEmpty()) verwaisteBilderWeg(dm, ordner, lfdNr);
        // Row, address, findings, card entry and ratings take effect together here; a return or
        // exception before this point commits none of them.
        tx.commit();
        return core::WriteResult::saved(lfdNr);
    });
    static_cast<core::WriteResult&>(r) = w;
    // Put back after success as well: the playground's customer was taken over only for the write.
    dm.GlLfdNr001 = kundeVorher;
    if (!w.ok()) {   // the program state stays as before the attempt
        dm.GlGruppe = gruppeVorher;
        dm.GloGruppe = oGruppeVorher;
        dm.GlLfdNrAnlage = anlageVorher;
        return r;
    }
    // After a good save the program stands on the saved record, with the group numbers as they
    // were read back from the table.
    dm.GlGruppe = r.gruppe;
    dm.GloGruppe = r.oGruppe;
    dm.GlLfdNrAnlage = lfdNr;
    if (bewerten) {
        // Done after the commit, so what is reported is already stored.
        r.neubewertet = true;
        core::meldeAnpassung(bewertung);
    }
    return r;
}

} // namespace playgrounds
