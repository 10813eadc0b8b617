/*
 * Lists, checks, saves and deletes the articles in VAKO046 and moves them within their tree, where
 * Gruppe holds the parent's LfdNr. Whether an article is in use is decided in one place,
 * verwendung, and a used article can neither change its number nor be deleted. Saving runs the
 * input check first, then brings the typed keys into their stored form, and writes last, inside a
 * transaction. Removing, promoting and rehanging an article take the articles' lock before they
 * read, so what they decide on still holds when they write. Refusals and failures come back as a
 * WriteResult carrying the text for the user.
 */
#include "accounting/ArtikelVw.h"

#include "core/Baum.h"
#include "core/DataModule.h"
#include "core/FeldWert.h"
#include "core/Haltepunkt.h"
#include "core/RunningNumbers.h"
#include "core/KlassenSperre.h"
#include "core/KundenDaten.h"
#include "core/TableDataset.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/Decimal.h"

#include <QHash>
#include <QSet>

namespace accounting {

const QString kArtikelMindestEingabe = QStringLiteral(
    "ACHTUNG\r\n\r\nAls Mindesteingabe sind Artikelnummer mit Bezeichnug erforderlich.\r\nErgänzen Sie die fehlenden Daten oder brechen "
    "Sie ab!");
// Given for a changed number on saving as well as for both ways of deleting.
const QString kArtikelBenutzt = QStringLiteral("> Der Artikel wird verwendet! (kein Löschen, keine Änd. ArtNr)");
const QString kVerwerfenArtikel = QStringLiteral("ACHTUNG:\r\n\r\nSollen eventuell durchgeführte Änderungen VERWORFEN werden?");

// Two decimals with a comma whatever the system's locale: 19 becomes "19,00" and 5.5 becomes
// "5,50".
QString satzText(double satz) { return QString::number(satz, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); }

QString mwstFehler(double voll, double ermaessigt) {
    return QStringLiteral("Eingabefehler:\r\n\r\nSie haben einen ungültigen MWSt-Satz eingegeben\r\n   0: MWSt-frei\r\n   1: ") +
           satzText(voll) + QStringLiteral(" %\r\n   2: ") + satzText(ermaessigt) +
           QStringLiteral(" %\r\nBitte korrigieren Sie Ihre Eingabe!");
}

QString artikelLoeschFrage(const QString& artNr, const QString& text) {
    return QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSind Sie sich absolut sicher, den angewählten Datensatz:\r\n\r\n>>   ") + artNr +
           QStringLiteral(": \"") + text + QStringLiteral("\"\r\n\r\nendgültig zu LÖSCHEN?\r\n\r\n");
}

QString artikelLoeschFrageBaum(const QString& artNr) {
    return QStringLiteral("LÖSCHEN:\r\n\r\nSind Sie sich sicher, den Artikel ") + artNr + QStringLiteral(" Löschen zu wollen?");
}

namespace {

// Compared after trimming and in upper case, so "vako_001 " matches too. In these two databases
// objects play no part: verwendung returns before counting them and objekteAbfrage is made to find
// none.
bool geschaeftsDb(const core::TDataModule01& dm) {
    const QString n = dm.DBName.trimmed().toUpper();
    return n == QStringLiteral("VAKO_001") || n == QStringLiteral("VEREIN_001");
}

// Both ends are inclusive, and an invalid date leaves its side open; with two invalid dates no
// condition is added at all.
void datumsGrenzen(db::Conditions& w, const QDate& von, const QDate& bis, const QString& spalte) {
    if (von.isValid()) w.compare(spalte, QStringLiteral(">="), von);
    if (bis.isValid()) w.compare(spalte, QStringLiteral("<="), bis);
}

// Shared by the count in verwendung and the list in objekteAbfrage, so both select by the same
// number and maker. A null maker drops that condition and objects of every maker match. `p` is the
// table alias with its dot, or empty for a query on one table.
void objektBedingung(db::Conditions& w, const QString& artNr, const QVariant& hersteller, const QString& p) {
    w.equals(p + QStringLiteral("HArtNr"), artNr);
    if (!hersteller.isNull() && hersteller.isValid()) w.equals(p + QStringLiteral("LfdNr_Hersteller"), hersteller.toInt());
    w.isNull(p + QStringLiteral("LoeDat"));
}

} // namespace

// Blank search texts and a maker of 0 or less set no condition, so with nothing entered the list
// holds every article not marked as deleted. The texts are trimmed first, so blanks typed around
// them do not narrow the search.
core::GridQuery artikelListe(core::TDataModule01& dm, const QString& artNr, const QString& text, int hersteller) {
    db::Conditions w(dm.db().dialect());
    w.isNull(QStringLiteral("LoeDat"));
    if (hersteller > 0) w.equals(QStringLiteral("LfdNr_VAKO001_HL"), hersteller);
    if (!artNr.trimmed().isEmpty()) w.contains(QStringLiteral("ArtNr"), artNr.trimmed());
    if (!text.trimmed().isEmpty()) w.contains(QStringLiteral("Text"), text.trimmed());
    return {QStringLiteral("SELECT * FROM VAKO046") + w.where(), w.binds(), QStringLiteral("ArtNr"), QStringLiteral("LfdNr"),
            QStringLiteral("LfdNr")};
}

// Adds up two kinds of use: positions in VAKO060 and, outside the databases geschaeftsDb names,
// objects. Positions are matched by article number alone, so two articles with the same number
// from different makers share them; objects are matched by maker as well. The date range applies
// only to positions, and the checks before changing or deleting pass no dates so that old
// positions count too. A blank number returns at once without a query.
Verwendung verwendung(core::TDataModule01& dm, const QString& artNr, const QVariant& hersteller, const QDate& von, const QDate& bis) {
    Verwendung v;
    if (artNr.trimmed().isEmpty()) return v;
    try {
        db::Conditions w(dm.db().dialect());
        w.equals(QStringLiteral("ArtNr"), artNr);
        w.isNull(QStringLiteral("LoeDat"));
        datumsGrenzen(w, von, bis, QStringLiteral("LDat"));
        if (const auto r = dm.db().first(QStringLiteral("SELECT COUNT(ArtNr) AS Found, SUM(Anzahl) AS AnzArt FROM VAKO060") + w.where(),
                                         w.binds())) {
            v.positionen = r->toInt(QStringLiteral("Found"));
            v.anzahl = platform::Decimal::fromDb(r->value(QStringLiteral("AnzArt")), 2).toGerman(2);
        }
    } catch (const db::DbError&) {
        v.positionen = 0;
    }
    if (geschaeftsDb(dm)) return v;
    try {
        db::Conditions w(dm.db().dialect());
        objektBedingung(w, artNr, hersteller, QString());
        // an empty removal mark is no removal
        w.add(QStringLiteral("COALESCE(Dauer_Entf,0)<>9"));
        if (const auto r = dm.db().first(QStringLiteral("SELECT COUNT(HArtNr) AS Found FROM ") + core::kundenTabelle(dm, QStringLiteral("VAKO010")) +
                                             w.where(),
                                         w.binds()))
            v.objekte = r->toInt(QStringLiteral("Found"));
    } catch (const db::DbError&) {
        v.objekte = 0;
    }
    return v;
}

// Takes the same conditions as the position count in verwendung, but joins the customer: a
// position whose customer record is gone is counted there and does not appear here. The customer
// is shown by TreeTitle, or by the three names when that is empty. COALESCE is needed because one
// NULL name would make the whole joined text NULL.
core::GridQuery positionenAbfrage(core::TDataModule01& dm, const QString& artNr, const QDate& von, const QDate& bis) {
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("a.ArtNr"), artNr);
    w.isNull(QStringLiteral("a.LoeDat"));
    datumsGrenzen(w, von, bis, QStringLiteral("a.LDat"));
    return {QStringLiteral("SELECT a.LfdNr, a.LfdNr_VAKO001 AS KIdent, a.LDat AS Datum, a.Anzahl, a.Status, a.ReNr, a.Betrag, "
                           "COALESCE(NULLIF(k.TreeTitle,''), TRIM(COALESCE(k.Name1,'') || ' ' || COALESCE(k.Name2,'') || ' ' || "
                           "COALESCE(k.Name3,''))) AS Kunde FROM VAKO060 a JOIN VAKO001 k ON a.LfdNr_VAKO001=k.LfdNr") +
                w.where(),
            w.binds(), QStringLiteral("Datum DESC, KIdent"), QStringLiteral("a.LfdNr"), QStringLiteral("LfdNr")};
}

// Joins the object table to itself: `o` is the object and `p` the row its Gruppe points to, shown
// as its place. An object without such a row is not listed. Objects with Dauer_Entf 9 are listed
// here although verwendung leaves them out, so the list can be longer than the count.
core::GridQuery objekteAbfrage(core::TDataModule01& dm, const QString& artNr, const QVariant& hersteller) {
    db::Conditions w(dm.db().dialect());
    objektBedingung(w, artNr, hersteller, QStringLiteral("o."));
    if (geschaeftsDb(dm)) w.nothing();
    const QString t = core::kundenTabelle(dm, QStringLiteral("VAKO010"));
    return {QStringLiteral("SELECT o.LfdNr, o.ObjektIdNr AS IdNr, p.ObjektBezeichnung AS Platz, o.ObjektBezeichnung AS Objekt, "
                           "o.Inbetrieb, o.EntferntDat, o.Dauer_Entf, p.LfdNr AS PlatzNr FROM ") +
                t + QStringLiteral(" o JOIN ") + t + QStringLiteral(" p ON p.LfdNr=o.Gruppe") + w.where(),
            w.binds(), QStringLiteral("IdNr"), QStringLiteral("o.LfdNr"), QStringLiteral("LfdNr")};
}

core::WriteResult pruefeArtikel(const core::TDataModule01& dm, const core::Record& a) {
    if (a.isEmpty(QStringLiteral("ArtNr")) || a.isEmpty(QStringLiteral("Text")))
        return core::WriteResult::refused(kArtikelMindestEingabe, QStringLiteral("ArtNr"));
    // Compared as text after trimming: " 1" passes, while "01" and an empty mark are refused.
    const QString kz = a.str(QStringLiteral("USTKz")).trimmed();
    if (kz != QLatin1String("0") && kz != QLatin1String("1") && kz != QLatin1String("2"))
        return core::WriteResult::refused(mwstFehler(dm.GlMWSt1, dm.GlMWSt2), QStringLiteral("USTKz"));
    return core::WriteResult::saved();
}

// Names the class by the group text the user saw, or by its number when that text is blank: class
// 12 without a text reads "Nr. 12".
QString klasseGeloescht(const QString& gruppe, int klasse) {
    const QString name = gruppe.trimmed().isEmpty() ? QStringLiteral("Nr. ") + QString::number(klasse) : QLatin1Char('"') + gruppe.trimmed() + QLatin1Char('"');
    return QStringLiteral("Hinweis\r\n\r\nDie Objekt-Klasse ") + name +
           QStringLiteral(", die als Artikel-Gruppe gewählt wurde, wurde inzwischen an einem anderen Arbeitsplatz gelöscht.\r\n"
                          "Der Artikel wird nicht gespeichert. Bitte wählen Sie die Gruppe neu!");
}

core::GelesenerSatz gelesenerArtikel(const db::Row& zeile) {
    return {core::Record::fromRow(zeile), QStringLiteral("Der Artikel ") + zeile.str(QStringLiteral("ArtNr")).trimmed()};
}

namespace {
const QString kArtikel = QStringLiteral("VAKO046");

// Has no condition on LoeDat, so a row already marked as deleted is found as well.
std::optional<db::Row> artikel(core::TDataModule01& dm, int lfdNr) {
    return dm.db().first(QStringLiteral("SELECT * FROM VAKO046 WHERE LfdNr=?"), {lfdNr});
}

// Whether article `lfdNr` may hang under article `gruppe` (a move in the tree), decided under the articles' lock
// (core::lfdNrSperren), which their deletion takes too: the parent is there and not deleted, and the
// walk up from it meets neither the article itself nor a ring.
std::optional<core::WriteResult> elternPruefen(core::TDataModule01& dm, int lfdNr, int gruppe) {
    // No parent means the top level, which can form no loop and needs no look at the table.
    if (gruppe <= 0) return std::nullopt;
    if (gruppe == lfdNr) return core::WriteResult::refused(QStringLiteral("Hinweis\r\n\r\nEin Artikel kann nicht unter sich selbst eingeordnet werden!"));
    QHash<qint64, qint64> eltern;
    QHash<qint64, QString> nummer;
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT LfdNr, Gruppe, ArtNr FROM VAKO046 WHERE LoeDat IS NULL"))) {
        const qint64 nr = r.toLongLong(QStringLiteral("LfdNr")), g = r.toLongLong(QStringLiteral("Gruppe"));
        // An article entered as its own parent counts as top level here; kept as it is, it would
        // look like a ring of one.
        eltern.insert(nr, g == nr ? 0 : g);
        nummer.insert(nr, r.str(QStringLiteral("ArtNr")).trimmed());
    }
    // Only articles not marked as deleted were read, so a parent that is marked or removed is
    // missing here.
    if (!eltern.contains(gruppe))
        return core::WriteResult::refused(QStringLiteral("Hinweis\r\n\r\nDer Artikel, unter den eingeordnet werden sollte, wurde inzwischen gelöscht!"));
    // With 7 under 5 and 5 under 3, moving 3 under 7 walks up from 7 over 5 to 3, meets the moved
    // article and is refused. A parent number missing from the map yields 0, the same value as the
    // top level.
    const core::Aufstieg weg = core::aufsteigen(gruppe, [&](qint64 p) { return eltern.value(p); });
    if (weg.enthaelt(lfdNr))
        return core::WriteResult::refused(QStringLiteral("Hinweis\r\n\r\nEin Artikel kann nicht unter sich selbst eingeordnet werden!"));
    // Asked after the test above, so this reports a ring further up that does not contain the
    // moved article. It is an error in the stored data, not in the user's choice, hence failed and
    // not refused.
    if (weg.ring)
        return core::WriteResult::failed(QStringLiteral("FEHLER\r\n\r\nDie Artikel enthalten einen Ring: ") +
                                         core::ringText(weg, [&](qint64 nr) { return nummer.value(nr); }));
    return std::nullopt;
}
} // namespace

// `a` is taken by value because its fields are rewritten before the write. A LfdNr of 0 or less
// means a new article; `kunde` is used only then and ignored for an existing one.
core::WriteResult speichereArtikel(core::TDataModule01& dm, core::Record a, int kunde, const core::GelesenerSatz& gelesen) {
    const core::WriteResult p = pruefeArtikel(dm, a);
    if (!p.ok()) return p;
    const bool neu = a.toInt(QStringLiteral("LfdNr")) <= 0;
    // keys typed are stored in their one form; one the user left so stays as read
    for (const QString& f : {QStringLiteral("ArtNr"), QStringLiteral("ArtGruppe")})
        a.set(f, core::getipptInForm(gelesen, f, a.str(f), core::ohneRandGross));
    // Only the blanks at the edges go; pruefeArtikel has already accepted the mark in its trimmed
    // form.
    a.set(QStringLiteral("USTKz"), core::getipptInForm(gelesen, QStringLiteral("USTKz"), a.str(QStringLiteral("USTKz")), core::ohneRand));
    // the tree's title follows the short text the user typed; while the text goes back as read, the title
    // stays as stored (another writer keeps number and text there)
    a.set(QStringLiteral("TreeTitle"), core::wieGezeigt(gelesen, QStringLiteral("TreeTitle"), gelesen.werte.str(QStringLiteral("Text")),
                                                        a.str(QStringLiteral("Text")), [&] { return a.value(QStringLiteral("Text")); }));
    if (neu) {
        // The insert must not carry the 0 or negative number that only marked the record as new.
        a.remove(QStringLiteral("LfdNr"));
        a.set(QStringLiteral("LfdNr_VAKO001"), kunde);
        a.set(QStringLiteral("TreeImageIndex"), kunde > 0 ? 1 : 0);
    } else {
        // the number of a used article stays
        const auto alt = dm.db().first(QStringLiteral("SELECT ArtNr, LfdNr_VAKO001_HL FROM VAKO046 WHERE LfdNr=?"),
                                       {a.toInt(QStringLiteral("LfdNr"))});
        if (!alt) return core::WriteResult::failed(QStringLiteral("Der Artikel kann nicht gelesen werden!"));
        // Compared after the number was brought into its stored form above, so a number the user
        // left alone does not count as changed. Use is looked up with the stored number and maker,
        // since existing positions and objects refer to those, not to what was just typed.
        if (alt->str(QStringLiteral("ArtNr")) != a.str(QStringLiteral("ArtNr")) &&
            verwendung(dm, alt->str(QStringLiteral("ArtNr")), alt->value(QStringLiteral("LfdNr_VAKO001_HL"))).benutzt())
            return core::WriteResult::refused(kArtikelBenutzt, QStringLiteral("ArtNr"));
    }
    // the form shows no maker for NULL and 0 alike: left so, the value read stays
    const QString hersteller = QStringLiteral("LfdNr_VAKO001_HL");
    if (a.toInt(hersteller) <= 0)
        a.set(hersteller, core::wieGelesen(gelesen, hersteller, a.value(hersteller), [](const QVariant& alt) { return alt.toInt() <= 0; }));
    // A copy, so the caller's record as read stays untouched whatever happens during the write.
    core::GelesenerSatz satz = gelesen;
    return core::guardWrite([&] {
        db::Transaction t(dm.db());
        // the form's Gruppe names the object class its group search chose, not an article: it is held under
        // the class's row lock, which the class's deletion takes first, until the article is written
        const int klasse = a.toInt(QStringLiteral("Gruppe"));
        // Skipped when the record has no Gruppe field or no class is chosen. The lock belongs to
        // the transaction opened above, so check and write have to stay inside it.
        if (a.has(QStringLiteral("Gruppe")) && klasse > 0 && !core::klasseSperren(dm.db(), klasse))
            return core::WriteResult::refused(klasseGeloescht(a.str(QStringLiteral("ArtGruppe")), klasse), QStringLiteral("ArtGruppe"));
        core::halt("artikel.klasseGeprueft");
        const core::WriteResult w = neu ? core::postRow(dm, kArtikel, a, core::PostMode::Insert) : core::postEdit(dm, kArtikel, a, satz);
        // A write that was refused or failed leaves without commit, and its reason goes back to
        // the caller.
        if (w.ok()) t.commit();
        return w;
    });
}

// The mild way of deleting: the row is marked with the current time through core::softDelete, and
// no articles below it are moved here. entferneArtikel takes the row out of the table.
core::WriteResult loescheArtikel(core::TDataModule01& dm, int lfdNr) {
    return core::guardWrite([&] {
        const auto a = artikel(dm, lfdNr);
        if (!a) return core::WriteResult::refused(QStringLiteral("Hinweis\r\n\r\nSie haben keinen Datensatz angewählt!"));
        if (verwendung(dm, a->str(QStringLiteral("ArtNr")), a->value(QStringLiteral("LfdNr_VAKO001_HL"))).benutzt())
            return core::WriteResult::refused(kArtikelBenutzt);
        core::softDelete(dm, QStringLiteral("VAKO046"), lfdNr, QDateTime::currentDateTime());
        return core::WriteResult::saved(lfdNr);
    });
}

// Deletes the row for good. Moving up the articles below it and the delete share one transaction,
// so no other connection sees them pointing to a parent that is gone.
core::WriteResult entferneArtikel(core::TDataModule01& dm, int lfdNr) {
    return core::guardWrite([&] {
        db::Transaction t(dm.db());
        // under the articles' lock, which moves and new articles take: one hung under this article meanwhile
        // moves up with the others, one after finds it gone
        core::lfdNrSperren(dm.db(), kArtikel);
        const auto a = artikel(dm, lfdNr);
        if (!a) return core::WriteResult::refused(QStringLiteral("Hinweis\r\n\r\nSie haben keinen Datensatz angewählt!"));
        if (verwendung(dm, a->str(QStringLiteral("ArtNr")), a->value(QStringLiteral("LfdNr_VAKO001_HL"))).benutzt())
            return core::WriteResult::refused(kArtikelBenutzt);
        // articles below it would lose their place in the tree: they move up to its parent
        const int eltern = a->toInt(QStringLiteral("Gruppe"));
        // With 8 and 9 under 5 and 5 under 3, removing 5 puts 8 and 9 under 3. If 5 is entered as
        // its own parent, they go to the top level (0), as 5 itself is about to vanish; the last
        // condition leaves the article's own row out of the update.
        dm.db().execute(QStringLiteral("UPDATE VAKO046 SET Gruppe=? WHERE Gruppe=? AND LfdNr<>?"), {eltern == lfdNr ? 0 : eltern, lfdNr, lfdNr});
        dm.db().execute(QStringLiteral("DELETE FROM VAKO046 WHERE LfdNr=?"), {lfdNr});
        core::halt("artikel.entfernt");
        t.commit();
        return core::WriteResult::saved(lfdNr);
    });
}

// Moves an article up one level, beside its present parent: with 8 under 5 and 5 under 3, article
// 8 comes under 3. One already at the top stays there.
core::WriteResult hochstufen(core::TDataModule01& dm, int lfdNr) {
    return core::guardWrite([&] {
        db::Transaction t(dm.db());
        core::lfdNrSperren(dm.db(), kArtikel);
        const auto a = artikel(dm, lfdNr);
        if (!a) return core::WriteResult::refused(QStringLiteral("Hinweis\r\n\r\nSie haben keinen Datensatz angewählt!"));
        const int eltern = a->toInt(QStringLiteral("Gruppe"));
        // Stays 0, the top level, when there is no parent, when the parent's row no longer exists
        // or when the parent is its own parent. A parent only marked as deleted is still read, and
        // its own parent is taken.
        int neu = 0;
        if (eltern > 0 && eltern != lfdNr)
            if (const auto e = artikel(dm, eltern)) neu = e->toInt(QStringLiteral("Gruppe")) == eltern ? 0 : e->toInt(QStringLiteral("Gruppe"));
        dm.db().execute(QStringLiteral("UPDATE VAKO046 SET Gruppe=? WHERE LfdNr=?"), {neu, lfdNr});
        t.commit();
        return core::WriteResult::saved(lfdNr);
    });
}

// Only the article's own Gruppe changes; the articles below it come along because they point to
// its LfdNr, which stays. A `gruppe` of 0 puts it at the top level.
core::WriteResult umhaengen(core::TDataModule01& dm, int lfdNr, int gruppe) {
    return core::guardWrite([&] {
        db::Transaction t(dm.db());
        // decided under the articles' lock, which their deletion takes: the new parent is there, and the walk
        // up from it meets neither the article itself (a loop the tree never shows) nor a ring
        core::lfdNrSperren(dm.db(), kArtikel);
        if (!artikel(dm, lfdNr)) return core::WriteResult::refused(QStringLiteral("Hinweis\r\n\r\nSie haben keinen Datensatz angewählt!"));
        if (auto nein = elternPruefen(dm, lfdNr, gruppe)) return *nein;
        core::halt("artikel.umhaengenGeprueft");
        dm.db().execute(QStringLiteral("UPDATE VAKO046 SET Gruppe=? WHERE LfdNr=?"), {gruppe, lfdNr});
        t.commit();
        return core::WriteResult::saved(lfdNr);
    });
}

// Three lines: search name, both names, then street with postcode and town. Without a customer
// record the result is nullopt, which a caller can tell from a record whose fields are empty.
std::optional<QString> herstellerAnzeige(core::TDataModule01& dm, int nr) {
    const auto k = dm.db().first(QStringLiteral("SELECT SuchName, Name1, Name2, Strasse, PLZS, Ort FROM VAKO001 WHERE LfdNr=?"), {nr});
    if (!k) return std::nullopt;
    return k->str(QStringLiteral("SuchName")) + QLatin1Char('\n') + k->str(QStringLiteral("Name1")) + QLatin1Char(' ') +
           k->str(QStringLiteral("Name2")) + QLatin1Char('\n') + k->str(QStringLiteral("Strasse")) + QStringLiteral(", ") +
           k->str(QStringLiteral("PLZS")) + QLatin1Char(' ') + k->str(QStringLiteral("Ort"));
}

// The maker's name is an extra: with no maker, no customer record or a failed query it stays
// empty, and the article's other values are still returned.
QVariantMap artikelErgebnis(core::TDataModule01& dm, const db::Row& a) {
    QString hersteller;
    const int hl = a.toInt(QStringLiteral("LfdNr_VAKO001_HL"));
    if (hl > 0) {
        try {
            if (const auto k = dm.db().first(QStringLiteral("SELECT SuchName FROM VAKO001 WHERE LfdNr=?"), {hl}))
                hersteller = k->str(QStringLiteral("SuchName"));
        } catch (const db::DbError&) {
        }
    }
    return {{QStringLiteral("Erg_LfdNr"), a.toInt(QStringLiteral("LfdNr"))},
            {QStringLiteral("Erg_LfdNrHL"), hl},
            {QStringLiteral("Erg_Gruppe"), a.toInt(QStringLiteral("Gruppe"))},
            {QStringLiteral("Erg_ArtNr"), a.str(QStringLiteral("ArtNr"))},
            {QStringLiteral("Erg_Bezeichnung"), a.str(QStringLiteral("Text"))},
            {QStringLiteral("Erg_ArtGruppe"), a.str(QStringLiteral("ArtGruppe"))},
            {QStringLiteral("Erg_Hersteller"), hersteller}};
}

} // namespace accounting
