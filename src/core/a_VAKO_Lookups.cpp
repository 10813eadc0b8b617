/*
 * Looks up contacts, contact persons, companies, staff and article texts, and locks and deletes
 * contacts. Search_001 checks the sort list, takes its conditions from Search_001_Filter and runs
 * the query; the filter can also be used on its own. kontaktLoeschen works in one transaction: it
 * locks the row through kontaktSperren, looks for references, and deletes only when there are
 * none. Most lookups turn a database error into an empty or marked result, but Lies_MA and
 * kontaktSperren let it through.
 */
#include "core/a_VAKO_Lookups.h"
#include "core/Sperrfolge.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/TableDataset.h"
#include "core/Verweise.h"
#include "core/a_VAKO_sql.h"

namespace core {
namespace {

// The customer restriction of tenant mode: the contacts of the user's client access list.
void clientRestriction(const TDataModule01& dm, const QString& adr_art, db::Conditions& w) {
    // Applies only when the first position of adr_art is '1', a client system is set and the
    // access list has entries; otherwise nothing is restricted here.
    if (!adr_art.startsWith(QLatin1Char('1')) || dm.GlMandSys <= 0 || dm.GlLiZugriff001.isEmpty()) return;
    QList<int> allowed;
    for (const QString& e : dm.GlLiZugriff001)
        if (const auto n = vako::wholeNumber(e)) allowed << *n;
    w.in(QStringLiteral("LfdNr"), allowed);
}

void textFilters(const Search001Args& a, db::Conditions& w) {
    auto contains = [&](const QString& column, const QString& typed) {
        if (!typed.isEmpty()) w.likeCI(column, vako::containsPattern(typed));
    };
    if (!a.u_sname.isEmpty()) {
        // A search name on its own is looked for in SuchName and in all four name columns. Once
        // Name1 or Name2 is also typed, it is compared with SuchName only, and the typed names
        // filter their own columns.
        if (!a.u_name1.isEmpty() || !a.u_name2.isEmpty()) {
            contains(QStringLiteral("SuchName"), a.u_sname);
        } else {
            db::Conditions any(w.dialect(), db::Conditions::Join::Or);
            for (const char* c : {"SuchName", "Name1", "Name2", "Name3", "Name4"})
                any.likeCI(QString::fromLatin1(c), vako::containsPattern(a.u_sname));
            w.add(any);
        }
    }
    contains(QStringLiteral("Name1"), a.u_name1);
    contains(QStringLiteral("Name2"), a.u_name2);
    contains(QStringLiteral("Name4"), a.u_name4);
    contains(QStringLiteral("Strasse"), a.u_strasse);
    contains(QStringLiteral("PLZS"), a.u_plzs);
    contains(QStringLiteral("Ort"), a.u_ort);
    contains(QStringLiteral("Telefon"), a.u_telefon);
}

// "Column = number", or nothing found for a text that is no number.
void numberIs(const QString& column, const QString& typed, db::Conditions& w) {
    // Without the else branch an unreadable number would add no condition, and the search would
    // return contacts that nobody asked for.
    if (const auto n = vako::wholeNumber(typed)) w.equals(column, *n);
    else w.nothing();
}

} // namespace

// Builds the LIKE pattern for the ten positions of AdrArt. A '1' must match, any other given
// character becomes "_" and accepts anything, and positions not given must be '0': "01" becomes
// "_100000000", and an empty text gives ten zeros. Characters after the tenth are ignored.
QString adrArtMaske(const QString& adr_art) {
    QString mask(10, QLatin1Char('0'));
    for (int i = 0; i < adr_art.size() && i < 10; ++i)
        mask[i] = adr_art[i] == QLatin1Char('1') ? QLatin1Char('1') : QLatin1Char('_');
    return mask;
}

db::Conditions Search_001_Filter(const TDataModule01& dm, const db::Dialect& d, const Search001Args& a) {
    db::Conditions w(d);
    if (a.h_status.isEmpty()) {
        // NULL needs its own test, because NULL <> 'L' is not true in SQL and contacts without a
        // status would drop out.
        w.add(QStringLiteral("(Status IS NULL) OR (") + d.upper(QStringLiteral("Status")) + QStringLiteral(" <> ?)"), {QStringLiteral("L")});
    } else {
        // Any text in h_status lifts the exclusion of rows with status "L".
        w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
    }
    clientRestriction(dm, a.adr_art, w);
    // The criteria rank: a running number comes before a group, and a group before all others.
    // With u_lfdnr or u_gruppe given, the address mask, customer number and text filters are not
    // used.
    if (!a.u_lfdnr.isEmpty()) {
        numberIs(QStringLiteral("LfdNr"), a.u_lfdnr, w);
    } else if (!a.u_gruppe.isEmpty()) {
        numberIs(QStringLiteral("Gruppe"), a.u_gruppe, w);
        // The head of a group carries its own number in Gruppe and is left out, so only the other
        // members are found.
        w.add(QStringLiteral("Gruppe<>LfdNr"));
    } else {
        w.add(QStringLiteral("AdrArt LIKE ?"), {adrArtMaske(a.adr_art)});
        if (!a.u_kdNr.isEmpty()) w.startsWith(QStringLiteral("KdNr"), a.u_kdNr);
        textFilters(a, w);
    }
    return w;
}

db::Rows Search_001(TDataModule01& dm, const Search001Args& args) {
    QString order;
    // One contact by its number comes without order; a sort list that is none finds nothing.
    if (args.u_lfdnr.isEmpty() && !args.sort_feld.trimmed().isEmpty()) {
        const auto list = vako::orderList(args.sort_feld);
        if (!list) return {};
        order = QStringLiteral(" ORDER BY ") + *list;
    }
    const db::Conditions f = Search_001_Filter(dm, dm.db().dialect(), args);
    try {
        return dm.db().select(QStringLiteral("SELECT * FROM VAKO001") + f.where() + order, f.binds());
    } catch (const db::DbError&) {
        return {};
    }
}

// An empty result means either that the contact does not exist or that the query failed.
std::optional<db::Row> SQL_VAKO001(TDataModule01& dm, int u_lfdnr) {
    try {
        return dm.db().first(QStringLiteral("SELECT * FROM VAKO001 WHERE LfdNr=?"), {u_lfdnr});
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

// Call it inside an open transaction, as kontaktLoeschen does: a row lock lasts only until the
// transaction ends. False means that the row no longer exists.
bool kontaktSperren(TDataModule01& dm, int lfdNr001, bool loeschen) {
    db::Connection& c = dm.db();
    sperrfolge(c, Sperre::Kontakt);
    return c.first(QStringLiteral("SELECT LfdNr FROM VAKO001 WHERE LfdNr=?") + (loeschen ? c.dialect().forDelete() : c.dialect().forUpdate()), {lfdNr001})
        .has_value();
}

WriteResult kontaktLoeschen(TDataModule01& dm, qint64 lfdNr001) {
    const QString tabelle = QStringLiteral("VAKO001");
    Folgen folgen;
    // Each table that refers to VAKO001 is entered as blocking, under its name in capitals, so a
    // contact still in use is refused.
    for (const Verweis& v : verweiseAuf(tabelle)) folgen.insert(v.tabelle.toUpper(), Folge::Sperrt);
    return guardWrite([&] {
        db::Transaction t(dm.db());
        // the row first: a save naming it as reference has ended, or waits and then finds it gone
        if (!kontaktSperren(dm, int(lfdNr001), true)) return WriteResult::refused(QStringLiteral("Der Datensatz ist nicht mehr vorhanden."));
        // Checked only after the row is locked; checked earlier, a new reference could be saved
        // between the check and the deletion.
        const QString verweis = regleVerweise(dm, tabelle, lfdNr001, folgen);
        if (!verweis.isEmpty())
            return WriteResult::refused(QStringLiteral("Hinweis:\r\n\r\nDer Datensatz kann nicht gelöscht werden,\r\nsolange Daten auf ihn verweisen (") +
                                        verweis + QStringLiteral(")."));
        halt("kontakt.loeschenGeprueft");
        WriteResult r = deleteRow(dm, tabelle, lfdNr001);
        // Only a successful deletion is committed; the refusals above return before this point.
        if (r.ok()) t.commit();
        return r;
    });
}

QString SQL_VAKO001_Referenz(TDataModule01& dm, int u_lfdnr, QString& u_refkdnr) {
    const QString nr = QString::number(u_lfdnr);
    try {
        const db::Rows rows =
            dm.db().select(QStringLiteral("SELECT Name1,Name2,Ort,KdNr FROM VAKO001 WHERE LfdNr=?"), {u_lfdnr});
        // The returned text also carries the failure, so a caller cannot recognise it by an empty
        // string. u_refkdnr is written only when the contact was found and otherwise keeps its old
        // value.
        if (rows.size() != 1) return QStringLiteral("Datensatz ") + nr + QStringLiteral(" fehlt");
        const db::Row& r = rows.first();
        u_refkdnr = r.str(QStringLiteral("KdNr"));
        return r.str(QStringLiteral("Name1")) + QLatin1Char(' ') + r.str(QStringLiteral("Name2")) + QStringLiteral(", ") +
               r.str(QStringLiteral("Ort"));
    } catch (const db::DbError&) {
        return QStringLiteral("Fehler bei Datensatz ") + nr;
    }
}

QString SQL_VAKO001_AdrArt(TDataModule01& dm, int u_lfdnr) {
    // Ten blanks stand for no address kind, also when the stored value is too short. The result
    // thus has at least ten characters, and a caller may read each of the ten positions without
    // checking the length.
    const QString none(10, QLatin1Char(' '));
    try {
        const auto row = dm.db().first(QStringLiteral("SELECT AdrArt FROM VAKO001 WHERE LfdNr=?"), {u_lfdnr});
        if (!row) return none;
        const QString art = row->str(QStringLiteral("AdrArt"));
        return art.size() >= 10 ? art : none;
    } catch (const db::DbError&) {
        return none;
    }
}

// True means only that the query ran: when no person has that search name, all fields of erg come
// back empty. After a failed query erg is unchanged.
bool SQL_AnsprechP(TDataModule01& dm, int u_001, const QString& u_sname, AnsprechPartner& erg) {
    std::optional<db::Row> row;
    try {
        row = dm.db().first(QStringLiteral("SELECT Name1,Name2,Name3,Strasse,Postfach,Ort,PLZS,PLZP,LKZ,EMail FROM VAKO002 "
                                           "WHERE (LfdNr_VAKO001=?) AND (") +
                                dm.db().dialect().equalsCI(QStringLiteral("SuchName")) + QStringLiteral(") ORDER BY LfdNr"),
                            {u_001, u_sname});
    } catch (const db::DbError&) {
        return false;
    }
    const auto f = [&](const char* column) { return row ? row->str(QString::fromLatin1(column)) : QString(); };
    // The values are assigned by position, so their order must stay that of the members of
    // AnsprechPartner.
    erg = {f("Name1"), f("Name2"), f("Name3"), f("Strasse"), f("Postfach"), f("Ort"), f("PLZS"), f("PLZP"), f("LKZ"), f("EMail")};
    return true;
}

db::Rows SQL_VAKO013(TDataModule01& dm, int u_lfdnr) {
    // every letter of a run reads the company: two fixed texts, the same on both engines
    static const QString alle = QStringLiteral("SELECT * FROM VAKO013 WHERE LoeDat IS NULL ORDER BY LfdNr"),
                         eine = QStringLiteral("SELECT * FROM VAKO013 WHERE LoeDat IS NULL AND LfdNr = ? ORDER BY LfdNr");
    try {
        // A number of 0 or below reads all companies that are not deleted.
        if (u_lfdnr > 0) return dm.db().select(eine, {u_lfdnr});
        return dm.db().select(alle);
    } catch (const db::DbError&) {
        return {};
    }
}

// The running number is tried first and the personnel number only if that finds nobody. If both
// fail the answer is "unbekannt"; if only a personnel number was given and it fails, the answer is
// empty.
QString Lies_MA(TDataModule01& dm, const QString& u_manr, int u_lfdnr) {
    const auto name = [](const db::Row& r) {
        return r.str(QStringLiteral("Name1")) + QStringLiteral(", ") + r.str(QStringLiteral("Name2"));
    };
    QString result;
    if (u_lfdnr > 0) {
        const auto row = dm.db().first(
            QStringLiteral("SELECT Name1,Name2 FROM VAKO005 WHERE LfdNr=? ORDER BY Mandant LIMIT 1"), {u_lfdnr});
        if (row) return name(*row);
        result = QStringLiteral("unbekannt");
    }
    if (u_manr.isEmpty()) return result;
    QString sql = QStringLiteral("SELECT Name1,Name2 FROM VAKO005 WHERE (") + dm.db().dialect().equalsCI(QStringLiteral("PersonalNr")) +
                  QLatin1Char(')');
    QVariantList binds{u_manr};
    // A personnel number with letters cannot be a running number: compare it as a text only.
    if (const auto nr = vako::wholeNumber(u_manr)) {
        // "12" therefore finds both personnel number 12 and running number 12. If these are
        // different people, the lowest Mandant wins, then the lowest LfdNr.
        sql += QStringLiteral(" OR (LfdNr=?)");
        binds << *nr;
    }
    const auto row = dm.db().first(sql + QStringLiteral(" ORDER BY Mandant,LfdNr LIMIT 1"), binds);
    return row ? name(*row) : result;
}

// An unknown article also returns true, with both texts empty; false is kept for a failed query.
// If the number occurs more than once, the row with the lowest LfdNr supplies the texts.
bool SQL_ArtikelText(TDataModule01& dm, const QString& u_artnr, QString& a_ktext, QString& a_ltext) {
    try {
        const auto row = dm.db().first(QStringLiteral("SELECT Text,LangText FROM VAKO046 WHERE ") +
                                           dm.db().dialect().equalsCI(QStringLiteral("ArtNr")) + QStringLiteral(" ORDER BY LfdNr"),
                                       {u_artnr});
        a_ktext = row ? row->str(QStringLiteral("Text")) : QString();
        a_ltext = row ? row->str(QStringLiteral("LangText")) : QString();
        return true;
    } catch (const db::DbError&) {
        a_ktext.clear();
        a_ltext.clear();
        return false;
    }
}

} // namespace core
