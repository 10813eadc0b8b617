/*
 * Loads, checks, saves and deletes the kinds of inspection attached to one playground or object
 * row, and reads or deletes that row's inspection hint. The catalogue of kinds with their default
 * intervals feeds the input, which a save tests field by field before it opens a transaction.
 * Inside that transaction the kind is locked first, then duplicates are looked for, then the row
 * is written, and the commit follows only a successful write. Refusals carry the message and
 * mostly the name of the field at fault, while database errors in the deletions are turned into
 * fixed messages.
 */
#include "playgrounds/SPP_Objekte_2_PruefArten.h"
#include "core/Feldlaenge.h"

#include "core/AuftragsArten.h"
#include "core/Eingabe.h"
#include "core/DataModule.h"
#include "core/DatumZeit.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/a_VAKO_Listen.h"
#include "core/a_ZFkt_SPP_Hinweis.h"
#include "core/FeldWert.h"
#include "core/Haltepunkt.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

#include <QDateTime>

namespace playgrounds {

// The grid query, the duplicate search, the save and the deletion all work on this one table.
const QString kPruefArtenTabelle = QStringLiteral("VAKO017");

const QString kPruefArtenLesefehler = QStringLiteral("Fehler <SQL_017 4145>:\r\n\r\nEs konnten keine Datensätze ermittelt werden!");
const QString kPruefArtLesefehler = QStringLiteral("Fehler <SQL_017 4173>:\r\n\r\nFehler bei Lesen Prüfarten!");
const QString kAbstandNichtNumerisch = QStringLiteral(
    "ACHTUNG:\r\n\r\nFür den Abstand sind nur numerische Eingaben erlaubt!\r\nBitte korrigieren Sie Ihre Eingabe!");
// Shown when einheitAus gives no value; an empty unit is accepted and does not lead here.
const QString kEinheitUnzulaessig =
    QStringLiteral("ACHTUNG:\r\n\r\nAls Einheit für den Abstand ist nur \"Tag\", \"Woche\" oder \"Monat\" zugelassen!\r\n"
                   "Bitte korrigieren Sie Ihre Eingabe!");
const QString kKeinePruefArtZumLoeschen =
    QStringLiteral("FEHLER beim Löschen:\r\n\r\nSie haben keinen Datensatz zum Löschen angewählt.");
const QString kPruefArtLoeschFehler =
    QStringLiteral("FEHLER beim LÖSCHEN: <WR017_Loe 13507>\r\n\r\nBeim Löschen Prüfarten ist ein Fehler aufgetreten.");
const QString kPruefHinweisLoeschFrage = QStringLiteral("Frage:\r\n\r\nSoll der Hinweis für die Prüfung GELÖSCHT werden?");

namespace {
// A date not after this one stands for "never inspected".
const QDate kKeinePruefung(1900, 1, 1);
// TreeTitle holds no more.
constexpr int kTitelLaenge = 32;

// Gives a typed integer null for text that is no whole number, so an empty field is stored as NULL
// and not as 0: " 12 " gives 12, "0" gives 0, "" gives null. Thousands points must be gone before
// the call, because "1.000" would also end as null.
QVariant zahlOderNull(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType(QMetaType::Int));
}
} // namespace

// The save passes the full code as entered, not the shortened one that is stored and compared.
QString pruefArtDoppelt(const QString& kz, const QString& titel) {
    return QStringLiteral("ACHTUNG:\r\n\r\nDie Prüfart \r\n-> ") + kz + QStringLiteral(": ") + titel + QStringLiteral("\r\n") +
           QStringLiteral("ist für das Objekt bereits eingetragen!");
}

// The row must carry PruefArtKZ, PruefArt, LetztPrf and ErstDat. The date of the last inspection
// is named when there is one, otherwise the creation date.
QString pruefArtLoeschFrage(const db::Row& zeile) {
    QString s = QStringLiteral("ACHTUNG:\r\n\r\nWollen Sie den Datensatz \r\n-> ") + zeile.str(QStringLiteral("PruefArtKZ")) +
                QStringLiteral(": ") + zeile.str(QStringLiteral("PruefArt")) + QStringLiteral("\r\n");
    const QDate letzte = zeile.date(QStringLiteral("LetztPrf"));
    if (!letzte.isValid())
        return s + QStringLiteral("erstellt am: ") + platform::dateText(zeile.date(QStringLiteral("ErstDat"))) +
               QStringLiteral("\r\n") + QStringLiteral("\r\n") + QStringLiteral("wirklich LÖSCHEN?");
    return s + QStringLiteral("letzte Ausführung am: ") + platform::dateText(letzte);
}

QList<AuftragsArt> auftragsArten(core::TDataModule01& dm) {
    const core::Liste058 l = core::Versorg_Liste_vako058(dm, QStringLiteral("S"), QStringLiteral("AUFTRAGSART"));
    QList<AuftragsArt> arten;
    if (l.count == 0) return arten;
    // Read once for the whole list and after the empty check, so an empty catalogue costs no
    // second read. A kind without an entry under its key gets a default-constructed interval.
    const QHash<QString, core::Abstand> abstaende = core::standardAbstaende(dm);
    for (int i = 0; i < l.count; ++i) {
        AuftragsArt a{l.li_ergabk.value(i), l.li_ergbez.value(i), l.li_ergtext.value(i), l.li_idnr.value(i), {}, {}};
        const core::Abstand s = abstaende.value(core::abstandSchluessel(a.nummer, a.artNr));
        a.abstand = s.abstand;
        a.einheit = s.einheit;
        arten.append(a);
    }
    return arten;
}

// Keeps what follows the first dash and leaves a code without a dash whole: "12-AB" gives "AB",
// "AB" stays "AB", "1-A-B" gives "A-B". A code ending in its only dash gives an empty text.
QString pruefArtKZ(const QString& artNr) {
    const int strich = artNr.indexOf(QLatin1Char('-'));
    return strich < 0 ? artNr : artNr.mid(strich + 1);
}

// Only the first letter counts, in either case: "w" and "Wochen" both become "Woche". Callers must
// tell two results apart: an empty string means no unit was entered and is valid, while nullopt
// means the text is not allowed.
std::optional<QString> einheitAus(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QString();
    switch (t.at(0).toUpper().unicode()) {
    case 'M': return QStringLiteral("Monat");
    case 'T': return QStringLiteral("Tag");
    case 'W': return QStringLiteral("Woche");
    default: return std::nullopt;
    }
}

// Tests only whether the text can be read as an int; empty passes because the interval is
// optional, and a negative number passes too. The save runs ganzeZahl on the same text afterwards.
bool abstandZulaessig(const QString& text) {
    const QString t = core::tausenderOhnePunkt(text).trimmed();
    bool ok = true;
    if (!t.isEmpty()) t.toInt(&ok);
    return ok;
}

// Kinds from 2 upwards use the object's own name, 1 stands for the playground itself, and
// everything below 1 is titled as a storage place.
QString pruefArtTitel(const ObjektBezug& bezug) {
    if (bezug.objektArt >= 2) return bezug.objektName;
    return bezug.objektArt == 1 ? QStringLiteral("Platz-Daten") : QStringLiteral("Lagerplatz-Daten");
}

// There is no condition on LoeDat, so rows marked deleted are listed too; the save can lift such a
// deletion through loeschungAufheben.
core::GridQuery pruefArtenAbfrage(core::TDataModule01& dm, int lfdNr010) {
    return {QStringLiteral("SELECT * FROM ") + db::Resolver(dm.db()).table(kPruefArtenTabelle) +
                QStringLiteral(" WHERE LfdNr_VAKO010=?"),
            {lfdNr010}, QStringLiteral("PruefArtKZ"), QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

// Returns the lowest LfdNr of another row of the same record that has the same kind number or the
// same code regardless of case, and 0 if there is none. Rows marked deleted count as well. If row
// 7 already holds the kind, ausser 0 returns 7, while ausser 7 returns 0, so a row never collides
// with itself.
int SQL_VAKO017_PrfArt(core::TDataModule01& dm, int u_spp, int u_prfart, const QString& kz, int ausser) {
    db::Connection& c = dm.db();
    db::Conditions art(c.dialect(), db::Conditions::Join::Or);
    art.equals(QStringLiteral("PruefLfdNr"), u_prfart);
    // A blank code is left out of the OR, since it would otherwise match each row of the record
    // whose code is empty.
    if (!kz.trimmed().isEmpty()) art.equalsCI(QStringLiteral("PruefArtKZ"), kz.trimmed());
    db::Conditions w(c.dialect());
    w.equals(QStringLiteral("LfdNr_VAKO010"), u_spp).compare(QStringLiteral("LfdNr"), QStringLiteral("<>"), ausser).add(art);
    return c.scalar(QStringLiteral("SELECT LfdNr FROM ") + db::Resolver(c).table(kPruefArtenTabelle) + w.where() +
                        QStringLiteral(" ORDER BY LfdNr LIMIT 1"),
                    w.binds())
        .toInt();
}

core::WriteResult speicherePruefArt(core::TDataModule01& dm, const ObjektBezug& bezug, core::Modus modus, int lfdNr,
                                   const PruefArtEingabe& e) {
    const bool neu = modus == core::Modus::Neu;
    // Refused with an empty message: external databases, an empty record, and any mode other than
    // new or change. A change also needs a positive row number.
    if (bezug.externeDb || bezug.leer() || (!neu && (modus != core::Modus::Aendern || lfdNr <= 0)))
        return core::WriteResult::refused({});
    const QString abstand = core::tausenderOhnePunkt(e.abstand);   // "1.000" is a thousand
    if (!abstandZulaessig(abstand)) return core::WriteResult::refused(kAbstandNichtNumerisch, QStringLiteral("PruefAbstand"));
    const std::optional<QString> einheit = einheitAus(e.einheit);
    if (!einheit) return core::WriteResult::refused(kEinheitUnzulaessig, QStringLiteral("Einheit"));
    if (const core::ZahlEingabe n = core::ganzeZahl(QStringLiteral("Abstand"), abstand); !n.fehler.isEmpty())
        return core::WriteResult::refused(core::eingabeFehler(n.fehler), QStringLiteral("PruefAbstand"));
    if (const core::ZahlEingabe n = core::ganzeZahl(QStringLiteral("Art-Nr"), e.artNummer); !n.fehler.isEmpty())
        return core::WriteResult::refused(core::eingabeFehler(n.fehler), QStringLiteral("PruefLfdNr"));
    // Status and date of the last inspection are checked only for a change, because a new row does
    // not write them.
    if (!neu) {
        if (const core::ZahlEingabe fk = core::ganzeZahl(QStringLiteral("FK"), e.letztStatus); !fk.fehler.isEmpty() || (fk.zahl && !core::klassenFehler(*fk.zahl, true).isEmpty()))
            return core::WriteResult::refused(core::eingabeFehler(fk.zahl ? core::klassenFehler(*fk.zahl, true) : fk.fehler), QStringLiteral("LetztStatus"));
        // A date up to 1 January 1900 means "never inspected", so an error reported for it is
        // ignored.
        if (const QString f = core::datumFehler(QStringLiteral("Letzte Prüfung"), e.letztPrf); !f.isEmpty() && e.letztPrf > kKeinePruefung)
            return core::WriteResult::refused(core::eingabeFehler(f), QStringLiteral("LetztPrf"));
    }

    const QString kz = pruefArtKZ(e.artCode.trimmed());
    const QVariant nummer = zahlOderNull(e.artNummer);
    // Gruppe is the playground's number, or the record's own number when it names no playground:
    // platz 12 with lfdNr 40 gives 12, platz 0 with lfdNr 12 gives 12.
    core::Record rec{{QStringLiteral("Gruppe"), bezug.platz > 0 ? bezug.platz : bezug.lfdNr},
                     {QStringLiteral("TreeTitle"), core::ersteZeichen(pruefArtTitel(bezug), kTitelLaenge)},
                     {QStringLiteral("LfdNr_VAKO010"), bezug.lfdNr},
                     {QStringLiteral("ObjektIdNr"), bezug.objektId},
                     {QStringLiteral("PruefArtKZ"), kz},
                     {QStringLiteral("PruefLfdNr"), nummer},
                     {QStringLiteral("PruefArt"), e.titel},
                     {QStringLiteral("PruefAbstand"), zahlOderNull(abstand)},
                     {QStringLiteral("Einheit"), *einheit},
                     {QStringLiteral("Bemerkung"), e.bemerkung}};
    if (neu) {
        rec.set(QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001);   // a saved row keeps its own customer
    } else {
        rec.set(QStringLiteral("LfdNr"), lfdNr);
        // A date field that shows no day is passed on as a null date, so the placeholder date is
        // not taken for a real inspection.
        rec.set(QStringLiteral("LetztPrf"),
                core::tagWieGelesen(e.gelesen, QStringLiteral("LetztPrf"), core::zeigtKeinenTag(e.letztPrf) ? QDate() : e.letztPrf));
        rec.set(QStringLiteral("LetztStatus"), zahlOderNull(e.letztStatus));
        if (e.loeschungAufheben) {
            // Both deletion fields are emptied together, with typed nulls; without the flag they
            // are not part of the record at all.
            rec.set(QStringLiteral("LoeDat"), QVariant(QMetaType(QMetaType::QDateTime)));
            rec.set(QStringLiteral("LoeKenn"), QVariant(QMetaType(QMetaType::QString)));
        }
        // a field the user left as it showed goes back as read, whatever the widget made of it
        core::wieGelesenLassen(rec, e.gelesen, e.wieBeimLesen);
    }
    // the kind is held when its number is written: new rows, and a row given another kind
    const bool artGeschrieben = !nummer.isNull() && nummer.toInt() > 0 &&
                                (neu || e.gelesen.leer() || e.gelesen.werte.value(QStringLiteral("PruefLfdNr")).toInt() != nummer.toInt());
    // The duplicate search runs in the same transaction as the write, and a refusal returns before
    // the commit, so nothing is stored.
    return core::guardWrite([&] {
        db::Transaction tx(dm.db());
        // the kind's rows held until the commit: one deleted meanwhile is not named, and its deletion waits
        if (artGeschrieben && !core::auftragsArtSperren(dm.db(), nummer.toInt()))
            return core::WriteResult::refused(core::auftragsArtGeloescht(e.titel, nummer.toInt()), QStringLiteral("PruefLfdNr"));
        // Changing a row to a kind the record has in another row is refused like a second new row.
        if ((!nummer.isNull() || !kz.isEmpty()) && SQL_VAKO017_PrfArt(dm, bezug.lfdNr, nummer.toInt(), kz, neu ? 0 : lfdNr) > 0)
            return core::WriteResult::refused(pruefArtDoppelt(e.artCode.trimmed(), e.titel), QStringLiteral("PruefLfdNr"));
        core::GelesenerSatz gelesen = e.gelesen;
        const core::WriteResult r =
            neu ? core::postRow(dm, kPruefArtenTabelle, rec, core::PostMode::Insert) : core::postEdit(dm, kPruefArtenTabelle, rec, gelesen);
        core::halt("pruefart.geschrieben");
        // A result that is not ok is returned without a commit, and the caller still gets its
        // message.
        if (r.ok()) tx.commit();
        return r;
    });
}

core::WriteResult loeschePruefArt(core::TDataModule01& dm, const ObjektBezug& bezug, int lfdNr) {
    // Tested before the external database, so a missing selection is reported there as well.
    if (lfdNr <= 0) return core::WriteResult::refused(kKeinePruefArtZumLoeschen);
    if (bezug.externeDb) return core::WriteResult::refused({});
    try {
        // No row hit counts as a failure and shows the same message as a database error.
        if (core::softDelete(dm, kPruefArtenTabelle, lfdNr, QDateTime::currentDateTime()) == 0)
            return core::WriteResult::failed(kPruefArtLoeschFehler);
        return core::WriteResult::saved(lfdNr);
    } catch (const db::DbError& ex) {
        core::WriteResult r = core::WriteResult::failed(ex);   // logs the statement
        r.message = kPruefArtLoeschFehler;
        return r;
    }
}

// Gives an empty text both for an empty record and when no hint is found. Database errors are not
// caught here and reach the caller.
QString pruefHinweis(core::TDataModule01& dm, const ObjektBezug& bezug) {
    QString hinweis;
    if (bezug.leer() || core::SQL_ObjektHinweis(dm, bezug.lfdNr, hinweis) == 0) return {};
    return hinweis;
}

core::WriteResult loeschePruefHinweis(core::TDataModule01& dm, const ObjektBezug& bezug) {
    if (bezug.externeDb || bezug.leer()) return core::WriteResult::refused({});
    try {
        // The outcome of the call is not looked at: anything that does not throw is reported as
        // saved, under the number of the record and not of a hint.
        core::SQL_DeleteObjektHinweis(dm, bezug.lfdNr);
        return core::WriteResult::saved(bezug.lfdNr);
    } catch (const db::DbError& ex) {
        core::WriteResult r = core::WriteResult::failed(ex);
        r.message = core::kHinweisFehler;
        return r;
    }
}

} // namespace playgrounds
