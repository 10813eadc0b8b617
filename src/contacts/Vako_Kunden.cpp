/*
 * Holds the contact form's logic apart from its widgets: it turns rows of VAKO001 into display
 * values and form input back into rows. The save builds the row, checks it with pruefeKontakt,
 * writes it in one transaction and only then updates the shared state in the data module. AdrArt
 * travels as a text of flags that adrArtenAus reads and adrArtText writes, so the two must agree
 * on the positions. The remaining functions choose the tabs, prefill a new contact and find the
 * neighbouring one.
 */
#include "contacts/Vako_Kunden.h"

#include "contacts/Kund_Ident.h"
#include "core/DataModule.h"
#include "core/DatumZeit.h"
#include "core/RunningNumbers.h"
#include "core/Series.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "core/TableDataset.h"
#include "core/a_VAKO_Lookups.h"
#include "core/a_univ_rout.h"
#include "platform/DateText.h"

namespace contacts {

using core::Record;

// These constants are visible to other sources only because the header declares them extern; a
// const at namespace scope is otherwise local to its source file.
const QString kKdNrVergeben = QStringLiteral(
    "Verwendungs-Hinweis:\r\n\r\nDiese Identnummer ist bereits vergeben!\r\nBitte Überprüfen Sie die eingegebene Identnummer!");
const QString kEingabeFehler = QStringLiteral("Eingabe-Fehler:\r\n\r\n");
const QString kSpeicherHinweis = QStringLiteral("Hinweis:\r\n\r\nDer Datensatz wurde gespeichert.\r\n\r\n");
const QString kSuchnameLeer = QStringLiteral("Das Pflichteingabefeld \"Suchname\" ist leer.\r\n");
const QString kName1Leer = QStringLiteral("Das Pflichteingabefeld \"Name 1\" ist leer.") + QStringLiteral("\r\n");
const QString kBrancheLeer = QStringLiteral("Das Feld \"Branche/Gewerk\" im Datensatz ist nicht versorgt.") + QStringLiteral("\r\n");
const QString kReferenzFehlt = QStringLiteral(
    "Hinweis:\r\n\r\nDer Referenz-Kontakt %1 ist inzwischen an einem anderen Arbeitsplatz gelöscht worden.\r\n"
    "Bitte wählen Sie die Referenz neu.");
const QString kKdNrLeer = QStringLiteral("Es ist keine Ident-Nummer zum Datensatz eingegeben.") + QStringLiteral("\r\n");
QString eMailFalsch(const QString& grund) {
    return QStringLiteral("Das Feld \"E-Mail\" enthält keine korrekte eMail-Adresse (") + grund + QStringLiteral(").\r\n");
}

namespace {
const QString kTabelle = QStringLiteral("VAKO001");
const QString kKdNr = QStringLiteral("KdNr");
const QStringList kPraxisFelder = {QStringLiteral("PRXBSNr"), QStringLiteral("PRXLANrN"), QStringLiteral("PRXPraxArt"),
                                   QStringLiteral("PRXFach"), QStringLiteral("PRXKV")};

// Positions count from 1, as in the list of kinds; a text too short for the position reads as not
// set.
bool flag(const QString& s, int position) { return s.size() >= position && s.at(position - 1) == QLatin1Char('1'); }
} // namespace

KundenAufruf kundenAufruf(QChar OArt, QChar VArt, QChar Aufruf, const QString& Kunde) {
    KundenAufruf a;
    a.OArt = OArt;
    a.VArt = VArt;
    a.Aufruf = Aufruf;
    bool ok = false;
    const int n = Kunde.trimmed().toInt(&ok);
    // Negative numbers count as none too: " 42 " gives 42, while "-3" and "12a" give 0.
    a.akt_lfdnr001 = ok && n > 0 ? n : 0;
    return a;
}

bool istVako001(const core::TDataModule01& dm) { return dm.DBName.compare(QLatin1String("VAKO_001"), Qt::CaseInsensitive) == 0; }

// With vako001, "1000100100" sets kunde, interessent and mandSys; without it only the first two. A
// text of 5 to 7 characters is valid and leaves the last three flags false.
AdrArten adrArtenAus(const QString& s, bool vako001) {
    AdrArten a;
    if (s.size() < 5) return a;
    a.kunde = flag(s, 1);
    a.allgAdr = flag(s, 2);
    a.lieferant = flag(s, 3);
    a.auftragnehmer = flag(s, 4);
    a.interessent = flag(s, 5);
    if (vako001) {
        a.mandSys = flag(s, 8);
        a.qvx = flag(s, 9);
        a.parvex = flag(s, 10);
    }
    return a;
}

QString adrArtText(const AdrArten& a, bool vako001) {
    QString s(10, QLatin1Char('0'));
    // The index is the position less one, so the two constants hold places 6 and 7. Customer plus
    // supplier gives "1010000000". Whatever a stored text had at 6 and 7 is not carried over here,
    // which is why the save prefers the text it read when the ticks are unchanged.
    const bool bits[] = {a.kunde, a.allgAdr, a.lieferant, a.auftragnehmer, a.interessent, false, false,
                         vako001 && a.mandSys, vako001 && a.qvx, vako001 && a.parvex};
    for (int i = 0; i < 10; ++i)
        if (bits[i]) s[i] = QLatin1Char('1');
    return s;
}

// Only sets a tick and never clears one; any other letter changes nothing.
void vArtAnkreuzen(AdrArten& a, QChar VArt) {
    if (VArt == QLatin1Char('A')) a.allgAdr = true;
    else if (VArt == QLatin1Char('I')) a.interessent = true;
    else if (VArt == QLatin1Char('S')) a.kunde = true;
}

// ---- customer number -----------------------------------------------------------------------------

QString kdNrFuer(int lfdNr) { return core::A_Ins_Front0_to_Len(QString::number(lfdNr), 5); }

// The proposal reserves nothing, so two workstations can be shown the same number;
// speichereKontakt settles the final one. Editing without a running number falls through to the
// next free proposal.
QString kdNrVorschlag(core::TDataModule01& dm, Modus m, int eigeneLfdNr) {
    if (m == Modus::Aendern && eigeneLfdNr > 0) return kdNrFuer(eigeneLfdNr);
    return kdNrFuer(core::GetMaxRecNr(dm, kTabelle));
}

bool kdNrVergeben(core::TDataModule01& dm, const QString& kdNr, Modus m, int eigeneLfdNr) {
    const QString nr = kdNr.trimmed();
    if (nr.isEmpty()) return false;
    db::Connection& c = dm.db();
    const db::Rows rows = c.select(
        QStringLiteral("SELECT DISTINCT Mandant,LfdNr,KdNr FROM VAKO001 WHERE ") + c.dialect().equalsCI(QStringLiteral("KdNr")), {nr});
    // Two rows mean a duplicate even if one of them is the contact's own. LfdNr is among the
    // selected columns, so DISTINCT does not merge two contacts that share a number.
    if (rows.size() >= 2) return true;
    if (rows.isEmpty()) return false;
    if (m == Modus::Neu) return true;
    // A single hit is harmless only when it is the contact being edited: contact 42 may keep
    // "00042", contact 43 may not take it.
    return m == Modus::Aendern && rows.first().toInt(QStringLiteral("LfdNr")) != eigeneLfdNr;
}

// ---- checks --------------------------------------------------------------------------------------

Pruefung pruefeKontakt(const Record& f) {
    Pruefung p;
    // The first message that names a column gets the focus. The industry note passes an empty
    // column, so a later message can still claim it.
    auto note = [&p](const QString& text, const QString& feld, bool fails) {
        p.meldungen += text;
        if (fails) p.ok = false;
        if (p.fokus.isEmpty()) p.fokus = feld;
    };
    if (f.isEmpty(QStringLiteral("SuchName"))) note(kSuchnameLeer, QStringLiteral("SuchName"), true);
    if (f.isEmpty(QStringLiteral("Name1"))) note(kName1Leer, QStringLiteral("Name1"), true);
    if (f.isEmpty(QStringLiteral("Name4"))) note(kBrancheLeer, QString(), false);
    if (f.isEmpty(kKdNr)) note(kKdNrLeer, kKdNr, false);
    // the mail form sends to what is stored here
    const QString mail = f.str(QStringLiteral("EMail")).trimmed();
    // An empty address is accepted; only a filled one is tested, and a reason returned by
    // EmailFehler blocks the save.
    if (const QString grund = mail.isEmpty() ? QString() : core::EmailFehler(mail); !grund.isEmpty())
        note(eMailFalsch(grund), QStringLiteral("EMail"), true);
    return p;
}

// ---- save ----------------------------------------------------------------------------------------

namespace {
// The row as it is written, from what the form holds.
Record zeileAus(const KontaktEingabe& e, bool vako001) {
    // Works on a copy, so the form's input stays as typed.
    Record rec = e.felder;
    rec.set(QStringLiteral("AdrArt"), adrArtText(e.arten, vako001));
    // The tick is stored inverted: null when the picture is to be printed, 1 when it is not. The
    // typed null keeps the column an integer for the statement.
    rec.set(QStringLiteral("RefKdNr"), e.objektbild ? QVariant(QMetaType(QMetaType::Int)) : QVariant(1));
    bool ok = false;
    // Group text that is no whole number is stored as 0, meaning no reference.
    const int gruppe = rec.str(QStringLiteral("Gruppe")).trimmed().toInt(&ok);
    rec.set(QStringLiteral("Gruppe"), ok ? gruppe : 0);
    // The practice columns belong to "VAKO_001" only, so elsewhere they must not reach the
    // statement.
    if (!vako001)
        for (const QString& f : kPraxisFelder) rec.remove(f);
    return rec;
}

// All four conditions must hold; editing an existing customer therefore never switches the active
// one.
bool wirdAktiverKunde(const core::TDataModule01& dm, const KontaktEingabe& e, const SpeicherKontext& k) {
    return dm.GlMandSys == 1 && k.modus == Modus::Neu && k.aufruf.Aufruf == QLatin1Char('M') && e.arten.kunde;
}
} // namespace

core::GelesenerSatz gelesenerKontakt(const db::Row& zeile) {
    return {Record::fromRow(zeile), QStringLiteral("Der Kunde ") + zeile.str(QStringLiteral("SuchName")).trimmed() + QStringLiteral(" (") +
                                        zeile.str(kKdNr).trimmed() + QLatin1Char(')')};
}

// Order matters here: values are normalised against the row read, the number is settled, the
// checks run, and only then does the transaction open. The data module is touched after a
// successful commit, so a failed save leaves GlLfdNr001 and GlModify as they were.
SpeicherErgebnis speichereKontakt(core::TDataModule01& dm, const KontaktEingabe& e, const SpeicherKontext& k) {
    SpeicherErgebnis r;
    const bool neu = k.modus == Modus::Neu;
    const bool vako001 = istVako001(dm);
    Record rec = zeileAus(e, vako001);
    // the picture tick and the group the form shows alike for several stored values: left so, the value read stays
    rec.set(QStringLiteral("RefKdNr"), core::wieGelesen(k.gelesen, QStringLiteral("RefKdNr"), rec.value(QStringLiteral("RefKdNr")),
                                                        [&](const QVariant& alt) { return (alt.toInt() != 1) == e.objektbild; }));
    // the kinds as ticks: left so, the text read stays (positions the ticks do not show included)
    rec.set(QStringLiteral("AdrArt"), core::wieGelesen(k.gelesen, QStringLiteral("AdrArt"), rec.value(QStringLiteral("AdrArt")),
                                                       [&](const QVariant& alt) { return adrArtenAus(alt.toString(), vako001) == e.arten; }));
    // A stored null and a stored 0 look the same in the form; without this a save would turn null
    // into 0 although nobody changed the field.
    if (rec.toInt(QStringLiteral("Gruppe")) == 0)
        rec.set(QStringLiteral("Gruppe"), core::wieGelesen(k.gelesen, QStringLiteral("Gruppe"), 0, [](const QVariant& alt) { return alt.toInt() == 0; }));

    // A number the form proposed (or none) is the number the row really gets: another workstation may
    // have taken the proposed running number meanwhile.
    const QString getippt = rec.str(kKdNr).trimmed();
    // If "00043" was proposed but the insert ends up with 44, the row gets "00044". A number the
    // user typed differently is kept as typed.
    const bool automatisch = getippt.isEmpty() || getippt == e.kdNrVorschlag.trimmed();
    if (automatisch) rec.set(kKdNr, neu ? QString() : kdNrFuer(k.lfdNr));   // a new row's follows from its number
    // The number of a new row is not known yet, so the check sees "00000" in its place and raises
    // no note about an empty number. The row itself keeps the empty value until the insert.
    Record geprueft = rec;
    if (automatisch && neu) geprueft.set(kKdNr, kdNrFuer(0));
    r.pruefung = pruefeKontakt(geprueft);
    if (!r.pruefung.ok) {
        // Assigns only the base part, so the check result already stored in r survives for the
        // form.
        static_cast<core::WriteResult&>(r) = core::WriteResult::refused(r.pruefung.text(), r.pruefung.fokus);
        return r;
    }
    // Only an existing row carries its key here; a new one learns it during the write.
    if (!neu) rec.set(QStringLiteral("LfdNr"), k.lfdNr);

    // A customer number goes in beside other saves, never while an import decides on the numbers it read.
    const bool nummerGeschrieben = neu || k.gelesen.werte.str(kKdNr) != rec.str(kKdNr);
    // A reference the save writes must name a contact that is still there: its row is held until the commit,
    // so its deletion waits and then finds it named (a freed number would go to the next new contact).
    const int referenz = rec.toInt(QStringLiteral("Gruppe"));
    // No lock is needed when the contact refers to itself or when the reference is the one read
    // before: changing 17 to 23 locks 23, leaving 17 locks nothing. A new contact has no number of
    // its own to compare with, so any positive reference is checked.
    const bool referenzGeschrieben = referenz > 0 && (neu || referenz != k.lfdNr) &&
                                     (neu || k.gelesen.leer() || k.gelesen.werte.toInt(QStringLiteral("Gruppe")) != referenz);
    static_cast<core::WriteResult&>(r) = core::guardWrite([&] {
        db::Transaction tx(dm.db());
        if (nummerGeschrieben) core::lockShared(dm.db(), core::locks::kundenNummern);
        if (referenzGeschrieben && !core::kontaktSperren(dm, referenz))
            return core::WriteResult::refused(kReferenzFehlt.arg(referenz), QStringLiteral("Gruppe"));
        // The callback gets the running number of the written row, which the automatic customer
        // number needs. The update shares the transaction with the insert, so no other connection
        // sees a committed row without its number. danach runs last and finds the contact
        // complete.
        const core::WriteResult w = schreibeZeile(dm, kTabelle, rec, neu, [&](db::Connection& c, int lfdNr) {
            r.kdNr = rec.str(kKdNr);
            if (automatisch && neu) {
                r.kdNr = kdNrFuer(lfdNr);
                c.execute(QStringLiteral("UPDATE VAKO001 SET KdNr=? WHERE LfdNr=?"), {r.kdNr, lfdNr});
            }
            if (k.danach) k.danach(lfdNr);
        }, k.gelesen);
        // A refused or failed write returns without a commit.
        if (w.ok()) tx.commit();
        return w;
    });
    if (!r.ok()) return r;

    dm.GlLfdNr001 = int(r.key);
    dm.GlModify = true;
    if (wirdAktiverKunde(dm, e, k)) {
        // Reads the row again so that the active customer is built from what was stored, including
        // the number assigned during the write. If the row cannot be found, aktiverKunde stays
        // false although the save succeeded.
        if (const auto row = core::SQL_VAKO001(dm, int(r.key))) {
            const core::KundIdentErg kontakt = core::kundIdentErg(*row);
            core::setActiveCustomer(dm, kontakt, kontakt.Erg_ExtDBNr);
            r.aktiverKunde = true;
        }
    }
    return r;
}

// ---- active customer -----------------------------------------------------------------------------

void kontaktGewaehlt(core::TDataModule01& dm, const KundIdentErg& e) { core::setActiveCustomer(dm, e, e.Erg_ExtDBNr); }

// ---- display -------------------------------------------------------------------------------------

QString datumText(const QDate& d) { return platform::dateText(d); }
QDate datumAus(const QString& text) { return core::liesDatum(text).datum; }

// An invalid QDate sorts before valid ones, so without this substitute a contact with no end date
// would count as expired.
QDate gueltBisOderEwig(const QDate& d) { return d.isValid() ? d : QDate(2099, 12, 31); }

// Case and surrounding blanks do not matter; any other status, the empty one included, shows as
// active.
QString statusText(const QString& status) {
    const QString s = status.trimmed().toUpper();
    if (s == QLatin1String("S")) return QStringLiteral("gesperrt");
    if (s == QLatin1String("L")) return QStringLiteral("gelöscht");
    return QStringLiteral("aktiv");
}

// Fills the header parts first and the kind panel second. The parts are joined in order, for
// example "Name1 | Name2  in Ort (31.12.2023) (->GESPERRT<-)". The date heute is a parameter, so
// the result depends only on the arguments.
KontaktAnzeige kontaktAnzeige(const db::Row& row, bool vako001, QChar VArt, const QDate& heute) {
    KontaktAnzeige a;
    const QString lfdNr = QString::number(row.toInt(QStringLiteral("LfdNr")));
    const QString kdNr = row.str(kKdNr);
    const QString name2 = row.str(QStringLiteral("Name2"));
    const QString ort = row.str(QStringLiteral("Ort"));
    const QString status = row.str(QStringLiteral("Status")).trimmed().toUpper();
    const QDate gueltBis = row.date(QStringLiteral("GueltBis"));

    a.caption = QStringLiteral("Kontakt: ") + row.str(QStringLiteral("SuchName")) + QStringLiteral("   [") + lfdNr +
                QLatin1Char('/') + kdNr + QLatin1Char(']');
    a.nameLabel = row.str(QStringLiteral("Name1"));
    if (!name2.isEmpty()) a.nameLabel += QStringLiteral(" | ") + name2;
    if (!ort.isEmpty()) a.nameLabel += QStringLiteral("  in ") + ort;

    // The comparison is strict: a contact valid until today is still valid today.
    a.abgelaufen = gueltBisOderEwig(gueltBis) < heute;
    a.stop = status == QLatin1String("S") || status == QLatin1String("L");
    a.warnung = a.abgelaufen || a.stop;
    if (a.abgelaufen) a.nameLabel += QStringLiteral(" (") + datumText(gueltBis) + QLatin1Char(')');
    if (status == QLatin1String("L")) a.nameLabel += QStringLiteral(" (->GELÖSCHT<-)");
    if (status == QLatin1String("S")) a.nameLabel += QStringLiteral(" (->GESPERRT<-)");

    // A group of 0 or the contact's own number is no reference.
    a.referenz = row.toInt(QStringLiteral("Gruppe")) > 0 && row.toInt(QStringLiteral("Gruppe")) != row.toInt(QStringLiteral("LfdNr"));
    a.bemerkung = !row.str(QStringLiteral("Bemerkung")).trimmed().isEmpty();
    a.kopf = lfdNr;
    // Compared as text, so padding counts: 42 with "00042" shows "42/00042 ", while 12345 with
    // "12345" shows only "12345".
    if (kdNr != lfdNr) a.kopf += QLatin1Char('/') + kdNr + QLatin1Char(' ');

    const QString adrArt = row.str(QStringLiteral("AdrArt"));
    a.artenGezeigt = adrArt.size() >= 5;
    // Without readable kinds the fields below keep their defaults: objektbild stays true and
    // gueltBisRot false, even for an expired contact.
    if (!a.artenGezeigt) return a;
    a.arten = adrArtenAus(adrArt, vako001);
    a.mandSysJa = a.arten.mandSys;
    if (a.arten.qvx) a.artLabel = QStringLiteral("QVX");
    // Comes second on purpose of order: with both flags set, "PRX" replaces "QVX".
    if (a.arten.parvex) a.artLabel = QStringLiteral("PRX");
    a.praxisdaten = vako001 && a.arten.parvex;
    a.objektbild = row.toInt(QStringLiteral("RefKdNr")) != 1;
    a.gueltBisRot = a.abgelaufen;
    if (a.gueltBisRot) a.artLabel.clear();
    // Done last, so the tick from VArt appears in the panel without affecting the label or the
    // practice data derived above.
    vArtAnkreuzen(a.arten, VArt);
    return a;
}

// ---- tabs ----------------------------------------------------------------------------------------

Reiter reiterFuer(const core::TDataModule01& dm, const AdrArten& a) {
    const bool vako001 = istVako001(dm);
    const bool verein = dm.DBName.compare(QLatin1String("VEREIN_001"), Qt::CaseInsensitive) == 0;
    Reiter r;
    r.objekte = dm.GlMandSys != 0 && !verein && !vako001 && (a.kunde || a.mandSys);
    // The later lines build on this one, so their order counts. A contractor gets auftraege and
    // nachweise, but aufgaben is taken back at the end. In "VAKO_001" a plain customer ends up
    // with aufgaben, auftraege, nachweise and rechnung.
    if (a.auftragnehmer || vako001) r.aufgaben = r.auftraege = r.nachweise = true;
    if (a.lieferant) r.nachweise = true;
    if (a.kunde) r.auftraege = r.rechnung = true;
    if (a.auftragnehmer) r.aufgaben = false;
    return r;
}

// ---- new contact and browsing --------------------------------------------------------------------

NeuWerte neuWerteAus(const KundIdentErg& e) {
    // Filled by position, so the order must follow the declaration of NeuWerte.
    return {e.Erg_SName, e.Erg_Name1, e.Erg_name2, e.Erg_branche, e.erg_strasse, e.erg_plz, e.erg_ort, e.Erg_Tel1};
}

Record neuVorbelegung(const core::TDataModule01& dm, const NeuWerte& n, bool* kdNrErzeugen) {
    // The search name alone decides whether a customer is active. That customer's data then wins
    // over the typed texts completely: industry and telephone are not prefilled, and no number is
    // generated.
    const bool aktiv = !dm.GlSuchName.isEmpty();
    if (kdNrErzeugen) *kdNrErzeugen = !aktiv;
    if (aktiv)
        return Record{{QStringLiteral("SuchName"), dm.GlSuchName}, {QStringLiteral("Name1"), dm.GlKName1},
                      {QStringLiteral("Name2"), dm.GlKName2},      {QStringLiteral("PLZS"), dm.GlKPLZ},
                      {QStringLiteral("Ort"), dm.GlKOrt},          {QStringLiteral("Strasse"), dm.GlKStrasse}};
    return Record{{QStringLiteral("SuchName"), n.n_sname}, {QStringLiteral("Name1"), n.n_name1},
                  {QStringLiteral("Name2"), n.n_name2},    {QStringLiteral("Name4"), n.n_branche},
                  {QStringLiteral("Strasse"), n.n_strasse}, {QStringLiteral("PLZS"), n.n_plz},
                  {QStringLiteral("Ort"), n.n_ort},        {QStringLiteral("Telefon"), n.n_tel}};
}

// Gaps in the numbering are skipped: with contacts 3, 7 and 9, going forward from 7 gives 9 and
// back gives 3. MIN and MAX over no rows yield null, which toInt turns into 0, so forward from 9
// reports none.
int nachbarKontakt(core::TDataModule01& dm, int lfdNr, Richtung r) {
    QString sql;
    QVariantList binds;
    switch (r) {
    case Richtung::Erster: sql = QStringLiteral("SELECT MIN(LfdNr) FROM VAKO001 WHERE LfdNr>=1"); break;
    case Richtung::Letzter: sql = QStringLiteral("SELECT MAX(LfdNr) FROM VAKO001 WHERE LfdNr>=1"); break;
    // The clamp keeps a negative start from finding numbers below 1.
    case Richtung::Vor: sql = QStringLiteral("SELECT MIN(LfdNr) FROM VAKO001 WHERE LfdNr>?"); binds = {std::max(lfdNr, 0)}; break;
    case Richtung::Zurueck: sql = QStringLiteral("SELECT MAX(LfdNr) FROM VAKO001 WHERE LfdNr>=1 AND LfdNr<?"); binds = {lfdNr}; break;
    }
    return dm.db().scalar(sql, binds).toInt();
}

} // namespace contacts
