/*
 * Brings the content rows (VAKO051) of the current order into line with the objects of a
 * playground, and reads orders and inspections. Rows as SQL_PlatzObjekte delivers them go to
 * Check_AtrInhalt, which turns them into Objekt values and has schreibeInhalt lock, read, decide
 * and write inside one transaction, so that a failure keeps none of the changes. Order, playground
 * and inspection kind are not parameters but come from the Gl fields of the data module, which
 * must be set before the call. The functions after Objekt_Pruefen only read and take no part in
 * this.
 */
#include "core/Feldlaenge.h"
#include "core/a_ZFkt_SPP_Auftrag.h"

#include "core/Haltepunkt.h"
#include "db/Resolver.h"

#include "core/DataModule.h"
#include "core/Sperrfolge.h"
#include "core/TableDataset.h"
#include "core/VerweisKopie.h"
#include "core/a_ZFkt_SPP_Pruefart.h"
#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "core/a_VAKO_sql.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Conditions.h"
#include "platform/DateText.h"

#include <QHash>
#include <QRegularExpression>

namespace core {

namespace {

// Length to which ObjektBezeichnung is cut for TreeTitle. The comparison with the stored row uses
// the cut text too, so a long name does not look changed on every run.
constexpr int kTitelLaenge = 32;

// One object of the playground as the order content needs it.
struct Objekt {
    // kunde stays as the caller's row had it and is used for the customer comparisons in client
    // mode; the value written to the content row is kundeKopie.
    int lfdnr = 0, art = 0, gruppe = 0, kunde = 0;
    QVariant nsort, ma005;
    // Empty until schreibeInhalt fills them from the held rows.
    QVariant kundeKopie, ma005Kopie;   // what the content row stores of them (core::VerweisKopien)
    QString bez;
    QDate entfernt;
    // Set by any text that is not blank, even one that gives no valid date. Such an object gets
    // mark 9 but does not count as removed by today.
    bool entferntGesetzt = false;
    bool dauerEntfernt = false;   // Dauer_Entf 9
    bool gesperrt = false;        // SperrDatum set or class 8

    // The row must carry the columns that SQL_PlatzObjekte selects; a column added here has to be
    // added there.
    static Objekt aus(const db::Row& r) {
        Objekt o;
        o.lfdnr = r.toInt(QStringLiteral("LfdNr"));
        o.art = r.toInt(QStringLiteral("ObjektArt"));
        o.gruppe = r.toInt(QStringLiteral("Gruppe"));
        o.kunde = r.toInt(QStringLiteral("LfdNr_VAKO001"));
        o.nsort = r.value(QStringLiteral("NSort"));
        o.ma005 = r.value(QStringLiteral("LfdNr_VAKO005"));
        o.bez = r.str(QStringLiteral("ObjektBezeichnung"));
        o.entferntGesetzt = !r.isNull(QStringLiteral("EntferntDat")) && !r.str(QStringLiteral("EntferntDat")).trimmed().isEmpty();
        o.entfernt = r.date(QStringLiteral("EntferntDat"));
        o.dauerEntfernt = !r.isNull(QStringLiteral("Dauer_Entf")) && r.toInt(QStringLiteral("Dauer_Entf")) == 9;
        // Either sign is enough: a lock date that is not blank, or defect class 8 without any
        // date.
        o.gesperrt = (!r.isNull(QStringLiteral("SperrDatum")) && !r.str(QStringLiteral("SperrDatum")).trimmed().isEmpty()) ||
                     r.toInt(QStringLiteral("Fehlerklasse")) == 8;
        return o;
    }

    // 9 removed, 8 locked (8 wins), else 0.
    int marke() const { return gesperrt ? 8 : (entferntGesetzt || dauerEntfernt) ? 9 : 0; }
};

// The numbers `alle` in chunks, each run through `lesen` with its IN list.
template <typename F>
void inTeilen(const QList<int>& alle, F lesen) {
    // Keeps each IN list within kMaxMarks values. For an empty list lesen is never called, so no
    // query with an empty IN list is built.
    for (qsizetype i = 0; i < alle.size(); i += db::Conditions::kMaxMarks) lesen(alle.mid(i, db::Conditions::kMaxMarks));
}

// Objects among `nummern` that have a VAKO017 row of kind `kz`: object -> customers of those rows.
QMultiHash<int, int> mitPruefart(TDataModule01& dm, const QList<int>& nummern, const QString& kz, bool nurMandant) {
    // A multi-hash, because an object can have rows for several customers: callers ask for the
    // object alone or for the pair of object and customer.
    QMultiHash<int, int> out;
    db::Connection& c = dm.db();
    const QString t = spp::table(dm, QStringLiteral("VAKO017"));
    inTeilen(nummern, [&](const QList<int>& teil) {
        db::Conditions w(c.dialect());
        w.equalsCI(QStringLiteral("PruefArtKz"), kz);
        if (nurMandant) w.equals(QStringLiteral("Mandant"), spp::mandant(dm));
        w.in(QStringLiteral("LfdNr_VAKO010"), teil);
        for (const db::Row& r : c.select(QStringLiteral("SELECT DISTINCT LfdNr_VAKO010, LfdNr_VAKO001 FROM ") + t + w.where(), w.binds()))
            out.insert(r.toInt(QStringLiteral("LfdNr_VAKO010")), r.toInt(QStringLiteral("LfdNr_VAKO001")));
    });
    return out;
}

// The kind an order kind requires of its objects (4 hygiene, 5 eddy current, 6 rotation), else empty.
QString pflichtArt(const QString& glAtrArtKz) {
    // Text that is no number becomes 0 and so requires nothing.
    switch (glAtrArtKz.trimmed().toInt()) {
    case 4: return QStringLiteral("HYG");
    case 5: return QStringLiteral("WS");
    case 6: return QStringLiteral("RDS");
    default: return {};
    }
}

// The existing content rows of the current order for these objects: object -> its first row.
QHash<int, db::Row> vorhandeneZeilen(TDataModule01& dm, const QList<int>& nummern) {
    QHash<int, db::Row> out;
    const QString t = spp::table(dm, QStringLiteral("VAKO051"));
    inTeilen(nummern, [&](const QList<int>& teil) {
        db::Conditions w(dm.db().dialect());
        w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0).equals(QStringLiteral("AtrNrS"), dm.GlAtrNrS).in(QStringLiteral("LfdNr_VAKO010"), teil);
        for (const db::Row& r : dm.db().select(QStringLiteral("SELECT * FROM ") + t + w.where() + QStringLiteral(" ORDER BY LfdNr"), w.binds())) {
            const int obj = r.toInt(QStringLiteral("LfdNr_VAKO010"));
            // Rows come by LfdNr, so the lowest wins: with rows 40 and 57 for one object, 40 is
            // compared and changed, and 57 is not touched.
            if (!out.contains(obj)) out.insert(obj, r);
        }
    });
    return out;
}

// The fields a content row takes from its object and the current order.
Record inhalt(const TDataModule01& dm, const Objekt& o) {
    // Takes the links from the Kopie fields, so these must have been through kopien.kopie()
    // before. OrdnungsNr, PrfDatum and Gruppe are left out because insert and edit treat them
    // differently.
    return Record{{QStringLiteral("TreeTitle"), core::ersteZeichen(o.bez, kTitelLaenge)},
                  {QStringLiteral("LfdNr_VAKO001"), o.kundeKopie},
                  {QStringLiteral("LfdNr_VAKO010"), o.lfdnr},
                  {QStringLiteral("Gruppe_VAKO010"), o.gruppe},
                  {QStringLiteral("NSort"), o.nsort},
                  {QStringLiteral("ObjektArt"), o.art},
                  {QStringLiteral("LfdNr_VAKO005"), o.ma005Kopie},
                  {QStringLiteral("LfdNr_VAKO061"), dm.GlLfdNr061},
                  {QStringLiteral("AtrNrS"), dm.GlAtrNrS},
                  {QStringLiteral("AtrNr"), dm.GlAtrNrI},
                  {QStringLiteral("AtrJahr"), dm.GlAtrJahr}};
}

bool gleich(const db::Row& zeile, const Record& rec) {
    // Compares as text and only the fields that rec carries, so other columns of the stored row,
    // such as PrfDatum, never cause a write.
    for (const QString& f : rec.fields())
        if (zeile.str(f) != rec.str(f)) return false;
    return true;
}

// A write of the device `quelle` names that failed stops the whole update, naming the device.
void pruefePost(const WriteResult& r, const KopieQuelle& quelle, bool aufnehmen) {
    // The write functions report failure in their result; turning it into an exception makes the
    // transaction in Check_AtrInhalt end without its commit.
    if (r.ok()) return;
    throw db::DbError(quelle.satz + (aufnehmen ? QStringLiteral(" konnte nicht in den Auftrag aufgenommen werden:\r\n")
                                               : QStringLiteral(" konnte nicht aus dem Auftrag genommen werden:\r\n")) +
                      r.message);
}

// The object columns the content copies, read under the hold.
const QString kInhaltSpalten = kObjektQuelleSpalten + QStringLiteral(",Gruppe,LfdNr_VAKO001,LfdNr_VAKO005");

// The writes of Check_AtrInhalt; throws db::DbError on the first failure. Links the objects copy that name
// a row gone are copied as none and noted in `kopien`.
void schreibeInhalt(TDataModule01& dm, QList<Objekt> objekte, const QDate& heute, VerweisKopien& kopien) {
    QList<int> nummern;
    for (const Objekt& o : objekte) nummern << o.lfdnr;
    // the order's row lock, which every writer of an order's content takes: two runs on one order at once
    // would each find no row and add one twice
    sperrfolge(dm.db(), Sperre::Auftrag);
    // The rows read are not used: the statement is there for the lock that forUpdate() adds. The
    // fixed order makes two runs take several rows in the same sequence.
    dm.db().select(QStringLiteral("SELECT LfdNr FROM ") + db::Resolver(dm.db()).table(QStringLiteral("VAKO061")) +
                       QStringLiteral(" WHERE AtrNrS=? ORDER BY LfdNr") + dm.db().dialect().forUpdate(),
                   {dm.GlAtrNrS});
    // then the objects and playgrounds the rows name, so none is deleted before they are committed; what
    // is decided below is read under it
    const GehalteneObjekte gehalten = objekteHalten(dm.db(), spp::table(dm, QStringLiteral("VAKO010")), nummern,
                                                    dm.GlGruppe > 0 ? QList<int>{dm.GlGruppe} : QList<int>{}, kInhaltSpalten);
    // GlGruppe is written into edited rows further down, so a playground that is gone stops the
    // run before the first write.
    if (dm.GlGruppe > 0 && !gehalten.plaetze.contains(dm.GlGruppe))
        throw db::DbError(QStringLiteral("Der Spielplatz ") + QString::number(dm.GlGruppe) + QStringLiteral(" ist nicht mehr vorhanden."));
    for (Objekt& o : objekte) {
        // An object without an entry here keeps the Gruppe the caller read.
        o.gruppe = gehalten.gruppe.value(o.lfdnr, o.gruppe);   // moved meanwhile: where it stands now
        // the links the row copies as they stand now, looked up together
        if (const auto z = gehalten.zeilen.constFind(o.lfdnr); z != gehalten.zeilen.cend()) {
            o.kundeKopie = z->toInt(QStringLiteral("LfdNr_VAKO001"));
            o.ma005Kopie = z->value(QStringLiteral("LfdNr_VAKO005"));
        }
        // All links are announced before the loop that writes, where kopie() then takes them up
        // one at a time.
        kopien.vormerken(QStringLiteral("LfdNr_VAKO001"), o.kundeKopie);
        kopien.vormerken(QStringLiteral("LfdNr_VAKO005"), o.ma005Kopie);
    }
    // For order kinds 4, 5 and 6 this also leaves out objects without the required inspection
    // kind. The loop below skips whatever is not in the set, so such an object gets no new row and
    // keeps an existing one.
    QSet<int> erlaubt = Objekte_Pruefen(dm, nummern);
    for (int n : nummern)
        if (!gehalten.da(n)) erlaubt.remove(n);

    // at(0) needs a text that is not empty, hence the null character. Only kinds beginning with D,
    // W or Y demand that the object has a VAKO017 row of that kind.
    const QChar erster = dm.GlAktPrfArt.isEmpty() ? QChar() : dm.GlAktPrfArt.at(0);
    const bool artPflicht = erster == QLatin1Char('D') || erster == QLatin1Char('W') || erster == QLatin1Char('Y');
    QMultiHash<int, int> mitArt;
    // Here only rows of the current tenant count, unlike the check in Objekte_Pruefen.
    if (artPflicht) mitArt = mitPruefart(dm, nummern, Plausi_PrfArtKZ(dm.GlAktPrfArt), true);
    const QHash<int, db::Row> vorhanden = vorhandeneZeilen(dm, nummern);
    core::halt("inhalt.gelesen");
    const bool mandSys = dm.GlMandSys > 0;
    // Removal dates up to and including this day are ignored, as are dates after heute. With heute
    // 10 May 2024, a removal on 10 May counts, one on 11 May does not yet, and one on 1 January
    // 1990 never does.
    const QDate grenze(1990, 1, 1);

    for (Objekt& o : objekte) {
        if (!erlaubt.contains(o.lfdnr)) continue;   // removed for good: its row, if any, stays
        // In client mode the inspection kind must be recorded for the object's own customer;
        // otherwise a row for any customer will do.
        const bool artFehlt = artPflicht && o.art > 1 && !(mandSys ? mitArt.contains(o.lfdnr, o.kunde) : mitArt.contains(o.lfdnr));
        const bool entfernt = o.entfernt.isValid() && o.entfernt > grenze && o.entfernt <= heute;
        // Check_AtrInhalt passes only kinds above 1, so in effect kinds 2 to 5 are inspected; an
        // object of kind 6 loses its content row.
        const bool pruefen = !artFehlt && o.art >= 1 && o.art <= 5 && !entfernt;
        auto it = vorhanden.constFind(o.lfdnr);
        // In client mode a row of another customer counts as not there: it stays as it is, and the
        // object can get a row of its own.
        if (it != vorhanden.cend() && mandSys && it->toInt(QStringLiteral("LfdNr_VAKO001")) != o.kunde) it = vorhanden.cend();

        const auto gelesen = gehalten.zeilen.constFind(o.lfdnr);
        // Names the object in error texts and link notes; without a held row its number has to do.
        const KopieQuelle quelle = gelesen != gehalten.zeilen.cend() ? objektQuelle(*gelesen, QStringLiteral("LfdNr_VAKO001"))
                                                                     : KopieQuelle{QStringLiteral("Das Objekt ") + QString::number(o.lfdnr), {}};
        // Must run before inhalt(), which writes the result: a link to a row that is gone becomes
        // none here and is noted. Objects that will not be written are skipped, so they add no
        // such note.
        if (pruefen) {
            o.kundeKopie = kopien.kopie(QStringLiteral("LfdNr_VAKO001"), o.kundeKopie, quelle);
            o.ma005Kopie = kopien.kopie(QStringLiteral("LfdNr_VAKO005"), o.ma005Kopie,
                                        gelesen != gehalten.zeilen.cend() ? objektQuelle(*gelesen, QStringLiteral("LfdNr_VAKO005")) : quelle);
        }
        if (it == vorhanden.cend()) {
            if (!pruefen) continue;
            Record rec = inhalt(dm, o);
            // A new row can carry 9 although the object is to be inspected: with a removal date in
            // the future, entfernt is false, but marke() only asks whether a date is set. A lock
            // outranks it and gives 8.
            rec.set(QStringLiteral("OrdnungsNr"), o.marke());
            rec.set(QStringLiteral("PrfDatum"), QVariant());
            pruefePost(postRow(dm, QStringLiteral("VAKO051"), rec, PostMode::Insert), quelle, true);
            dm.GlModify = true;
            continue;
        }
        const int zeile = it->toInt(QStringLiteral("LfdNr"));
        // The object has a row but is no longer to be inspected, for instance because its removal
        // date has been reached, so the row leaves the order.
        if (!pruefen) {
            pruefePost(deleteRow(dm, QStringLiteral("VAKO051"), zeile), quelle, false);
            continue;
        }
        Record rec = inhalt(dm, o);
        // An 8 or 9 from an earlier run is also above 0 and stays, even if the object has been
        // unlocked since.
        if (it->toInt(QStringLiteral("OrdnungsNr")) < 1) rec.set(QStringLiteral("OrdnungsNr"), o.marke());   // a recorded result stays
        if (dm.GlGruppe > 0) rec.set(QStringLiteral("Gruppe"), dm.GlGruppe);
        // An unchanged row is not written and does not set GlModify. Gruppe takes part in the
        // comparison only when a playground is set.
        if (gleich(*it, rec)) continue;
        // Added after the comparison; it tells the edit which row to change.
        rec.set(QStringLiteral("LfdNr"), zeile);
        pruefePost(postRow(dm, QStringLiteral("VAKO051"), rec, PostMode::Edit), quelle, true);
        dm.GlModify = true;
    }
}

} // namespace

// A playground that is its own group comes back among its objects; Check_AtrInhalt drops it by its
// kind.
db::Rows SQL_PlatzObjekte(TDataModule01& dm, int u_lfdnr010) {
    return dm.db().select(QStringLiteral("SELECT LfdNr,ObjektArt,ObjektBezeichnung,Gruppe,NSort,LfdNr_VAKO001,LfdNr_VAKO005,"
                                         "EntferntDat,Dauer_Entf,SperrDatum,Fehlerklasse FROM %1 WHERE Gruppe=?"
                                         " ORDER BY NSort,LfdNr")
                              .arg(spp::objectTable(dm)),
                          {u_lfdnr010});
}

const QString kInhaltFehler = QStringLiteral("Verarbeitungs-FEHLER:\r\n\r\nFehler Hinzufügen zu prüfende Objekte!");

// The order's content is changed completely or not at all, and database errors come back as text
// in the result instead of an exception.
InhaltErgebnis Check_AtrInhalt(TDataModule01& dm, const db::Rows& platzObjekte, const QDate& heute) {
    QList<Objekt> objekte;
    for (const db::Row& r : platzObjekte) {
        const Objekt o = Objekt::aus(r);
        if (o.art > 1) objekte << o;
    }
    InhaltErgebnis out;
    // Without objects no transaction is opened and the result stays as it was created.
    if (!objekte.isEmpty()) {
        try {
            db::Transaction tx(dm.db());
            VerweisKopien kopien(dm.db(), db::Resolver(dm.db()).table(QStringLiteral("VAKO051")));
            schreibeInhalt(dm, objekte, heute, kopien);
            tx.commit();
            // Taken after the commit, so the note speaks only of rows that were really stored.
            out.hinweis = kopien.hinweisText();
        } catch (const db::DbError& e) {
            out.ok = false;
            out.fehler = kInhaltFehler + QStringLiteral("\r\n\r\n") + datenbankFehler(e);
        }
    }
    // Cleared after success, failure and an empty list alike: the playground holds for one call,
    // and the caller must set it again before the next.
    dm.GlGruppe = 0;
    return out;
}

// Works in two steps: first the objects not removed for good, then, if the order kind requires an
// inspection kind, those among them that have it. Numbers without a row drop out in the first
// step.
QSet<int> Objekte_Pruefen(TDataModule01& dm, const QList<int>& u_lfdnr) {
    QSet<int> vorhanden;
    const QString t = spp::table(dm, QStringLiteral("VAKO010"));
    inTeilen(u_lfdnr, [&](const QList<int>& teil) {
        db::Conditions w(dm.db().dialect());
        // Rows without a Dauer_Entf have to be let in by name, since NULL<=8 is not true in SQL.
        w.add(QStringLiteral("(Dauer_Entf IS NULL) OR (Dauer_Entf<=?)"), {8}).in(QStringLiteral("LfdNr"), teil);
        for (const db::Row& r : dm.db().select(QStringLiteral("SELECT LfdNr FROM ") + t + w.where(), w.binds()))
            vorhanden.insert(r.toInt(QStringLiteral("LfdNr")));
    });
    const QString art = pflichtArt(dm.GlAtrArtKz);
    if (art.isEmpty() || vorhanden.isEmpty()) return vorhanden;
    // With false, a VAKO017 row of any tenant meets the requirement.
    const QMultiHash<int, int> mitArt = mitPruefart(dm, vorhanden.values(), art, false);
    QSet<int> out;
    for (int n : vorhanden)
        if (mitArt.contains(n)) out.insert(n);
    return out;
}

bool Objekt_Pruefen(TDataModule01& dm, int u_lfdnr) { return Objekte_Pruefen(dm, {u_lfdnr}).contains(u_lfdnr); }

db::Rows SQL_VAKO061(TDataModule01& dm, const QString& u_tab, const QString& u_atrnrs) {
    try {
        db::Conditions w(dm.db().dialect());
        // An empty order number sets no condition and so lists the whole table.
        if (!u_atrnrs.isEmpty()) w.equals(QStringLiteral("AtrNrS"), u_atrnrs);
        return dm.db().select(QStringLiteral("SELECT * FROM ") + spp::table(dm, u_tab) + w.where() + QStringLiteral(" ORDER BY LfdNr"), w.binds());
    } catch (const db::DbError&) {
        // No box appears here, so the caller cannot tell a failure from an order that does not
        // exist.
        return {};
    }
}

// An empty answer can mean a failed read, a missing order or an empty status; in the first two
// cases none of the output texts is changed.
QString SQL_VAKO061_AtrStatus(TDataModule01& dm, const QString& u_tab, const QString& u_atrnrs, QString& u_part,
                              QString& u_atrstart, QString& u_atrende, QString& u_atrendeT) {
    std::optional<db::Row> r;
    try {
        r = dm.db().first(QStringLiteral("SELECT Status,StartDatum,EndDatumPlan,EndDatumTats,AtrArt FROM %1 WHERE (AtrNrS=?)"
                                         " ORDER BY LfdNr")
                              .arg(spp::table(dm, u_tab)),
                          {u_atrnrs});
    } catch (const db::DbError&) {
        return {};
    }
    if (!r) return {};
    auto datum = [&](const QString& feld, QString& ziel) {
        const QDate d = r->date(feld);
        // A missing or invalid date leaves the caller's text as it was, so texts used before must
        // be cleared by the caller.
        if (d.isValid()) ziel = platform::dateText(d);
    };
    datum(QStringLiteral("StartDatum"), u_atrstart);
    datum(QStringLiteral("EndDatumPlan"), u_atrende);
    datum(QStringLiteral("EndDatumTats"), u_atrendeT);
    u_part = r->str(QStringLiteral("AtrArt"));
    return r->str(QStringLiteral("Status"));
}

db::Rows SQL_Objekt_Pruefungen(TDataModule01& dm, const QDate& u_datvon, const QDate& u_datbis, const QString& u_sort,
                               int u_bericht) {
    // The sort order becomes part of the SQL, so each piece between commas must be a column, with
    // an optional table prefix and direction. "o.NSort, b.Prf_Datum desc" passes.
    static const QRegularExpression sortRe(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*(\\s+(ASC|DESC))?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // An empty u_sort splits into one empty piece, which fails the pattern, so a sort order is
    // required.
    for (const QString& teil : u_sort.split(QLatin1Char(',')))
        if (!sortRe.match(teil).hasMatch()) throw db::DbError(QStringLiteral("Ungültige Sortierung: ") + u_sort);
    const QString t020 = spp::table(dm, QStringLiteral("VAKO020")), t010 = spp::table(dm, QStringLiteral("VAKO010"));
    // b's columns come first where its row leads the join, the playground's where the playground may be missing
    QString sql = u_bericht == 1
                      ? QStringLiteral("SELECT o.*, b.*, b.LfdNr_VAKO010 AS objnr FROM %1 b LEFT JOIN %2 o ON o.LfdNr=b.LfdNr_VAKO010")
                      : QStringLiteral("SELECT b.*, o.*, b.LfdNr_VAKO010 AS objnr FROM %1 b JOIN %2 o ON o.LfdNr=b.LfdNr_VAKO010");
    // Only findings recorded for kind 1, the playground, in the current tenant are read. objnr
    // gives its number even where the left join found no object row.
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("b.Mandant"), spp::mandant(dm)).equals(QStringLiteral("b.ObjektArt"), 1);
    // the last day counts whole, whatever time of day the inspection carries
    w.days(QStringLiteral("b.Prf_Datum"), u_datvon, u_datbis);
    // With 0 only inspections without a Bericht are listed. With 1 both sorts come, including
    // those whose playground row is gone; other values also give both, but only with an existing
    // playground.
    if (u_bericht == 0) w.isNull(QStringLiteral("b.Bericht"));
    return dm.db().select(sql.arg(t020, t010) + w.where() + QStringLiteral(" ORDER BY ") + u_sort, w.binds());
}

} // namespace core
