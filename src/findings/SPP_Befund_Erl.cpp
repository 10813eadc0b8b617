/*
 * Handles the completion of a task or finding: it turns the call arguments into a context, checks
 * the input, saves it, and covers changing, deleting, the picture entry and a cost entry. A save
 * runs in one transaction that writes the completion row first, then the findings and the task
 * that follow from it, and finally the class of object and playground. For a change,
 * erledigungGelesen is called first, and its copies let the save write only what the user altered
 * and notice what other workstations stored. Errors in the dependent writes are thrown as Abbruch
 * and come back to the caller as a failed WriteResult.
 */
#include "findings/SPP_Befund_Erl.h"
#include "core/Feldlaenge.h"
#include "core/Haltepunkt.h"

#include "core/Eingabe.h"
#include "core/FeldWert.h"
#include "core/KundenDaten.h"
#include "core/Befugnis.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/Vako_Tables.h"
#include "core/a_ZFkt_Bilder.h"
#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "findings/SPP_Befunde.h"
#include "platform/DateText.h"
#include "platform/Decimal.h"
#include "tasks/Vako_Aufgaben.h"

namespace findings {

const QString kErledigungWindow = QStringLiteral("TFrm_SPP_Befund_Erl");
const QString kGespeichert = QStringLiteral("Hinweis:\r\n\r\nDie Erledigung wurde wunschgemäß gespeichert");
const QString kZustandWichtig = QStringLiteral(
    "WICHTIGER HINWEIS:\r\n\r\nBeim Zustand \"Entfernt\" muss bei Bedarf\r\ndas Zusatz-Kennzeichen \"dauerhaft Entfernt\"\r\n"
    "manuell bei den Objektdaten eingetragen werden!");
const QString kKostenGespeichert = QStringLiteral("Verarbeitungs-Hinweis:\r\n\r\nDer Kostensatz wurde wunschgemäß gespeichert!");

namespace {

// The last day that counts as no date. datumOderNull stores NULL for this day and anything before
// it, while the day after passes through unchanged.
const QDate kKeinDatum(1950, 1, 1);

// Table names cannot be bound as parameters, so the statements here insert the name this returns.
// The SQL_MaxFK functions are the exception and are given the bare base name.
QString tab(core::TDataModule01& dm, const QString& base) { return core::kundenTabelle(dm, base); }

// The null value still carries the type QDate, so the column receives a typed NULL and not an
// untyped one.
QVariant datumOderNull(const QDate& d) {
    if (!d.isValid() || d <= kKeinDatum) return QVariant(QMetaType(QMetaType::QDate));
    return d;
}

// Shorter argument lists are accepted. A missing position reads as empty text, which argInt turns
// into 0, as it does with text that is not a number.
QString argText(const QVariantList& a, int i) { return i < a.size() ? a.at(i).toString() : QString(); }
int argInt(const QVariantList& a, int i) { return argText(a, i).trimmed().toInt(); }

// Write failures carry the window's own text; the engine's goes to the log.
struct Abbruch {
    // Thrown while the transaction is open, so the stack unwinds past it before the commit.
    // speichern hands this text on as the failure message.
    QString text;
};

// A statement that changes no row counts as a failure as well, because the caller addresses one
// row by its number and must not go on if it is gone.
void schreibe(db::Connection& c, const QString& sql, const QVariantList& binds, const QString& fehlerText) {
    int n = 0;
    try {
        n = c.execute(sql, binds);
    } catch (const db::DbError& e) {
        throw Abbruch{fehlerText + QStringLiteral("\r\n\r\n") + core::datenbankFehler(e)};
    }
    if (n == 0) throw Abbruch{fehlerText};
}

const QString kFehler020 = QStringLiteral("Fehler <SQLWr_020_BErl>:\r\n\r\nder zugehörige Befundsatz konnte NICHT angepasst werden!");
const QString kFehler040 = QStringLiteral("Fehler <SQLWr_040_BErl>:\r\n\r\nder zugehörige Aufgabensatz konnte NICHT angepasst werden!");
QString fehler010(const QString& art, int nr) {
    return QStringLiteral("Fehler <SQLWr_010_BErl>:\r\n\r\nder Stammdatensatz zum ") + art + QStringLiteral(" >") + QString::number(nr) +
           QStringLiteral("<\r\nkonnte NICHT angepasst werden!");
}

// Tasks of the object and finding still without a result.
int ohneErgebnis(core::TDataModule01& dm, int objekt, int befund) {
    // NULL needs its own test, since NULL<1 is not true in SQL. A result of 0 counts as open, just
    // like NULL.
    return dm.db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE LfdNr_VAKO010=? AND LfdNr_VAKO020=? AND (Ergebnis<1 OR Ergebnis IS NULL)")
                    .arg(tab(dm, QStringLiteral("VAKO040"))),
                {objekt, befund})
        .toInt();
}

// Schreib_VAKO010 for the object: its class, or removal / lock. Removal wins when both are ticked. A save
// that changed neither tick nor the date of a ticked record (`zustand` false) leaves removal and lock as they
// stand and re-rates only an object that is neither removed nor locked now, as every re-rating does.
void schreibeObjekt(core::TDataModule01& dm, int objekt, int klasse, const ErlEingabe& e, bool zustand, const QDateTime& jetzt) {
    const QString t = tab(dm, QStringLiteral("VAKO010"));
    if (!zustand) {
        // Executed directly and not through schreibe, because an object that is removed or locked
        // matches no row here, and that is no error. An object of class 3 takes the new class,
        // while one of class 8 or 9 stays as it is.
        dm.db().execute(QStringLiteral("UPDATE %1 SET AendDat=?, Fehlerklasse=? WHERE LfdNr=? AND (Dauer_Entf IS NULL OR Dauer_Entf<?)"
                                       " AND (Fehlerklasse IS NULL OR Fehlerklasse NOT IN (?,?))")
                            .arg(t),
                        {jetzt, klasse, objekt, 8, 8, 9});
        return;
    }
    const QVariant datum = datumOderNull(e.erlDat);
    QString sql;
    // The binds must follow the question marks: jetzt first, then the date or class of the branch
    // taken, and the object number last.
    QVariantList b{jetzt};
    // Removal stores class 9 and a lock class 8, so the computed klasse is used in the last branch
    // only. That branch also clears the dates of an earlier removal or lock, which brings the
    // object back into use.
    if (e.entfernt) {
        sql = QStringLiteral("UPDATE %1 SET AendDat=?, EntFerntDat=?, Dauer_Entf='9', Fehlerklasse=9 WHERE LfdNr=?");
        b << datum;
    } else if (e.gesperrt) {
        sql = QStringLiteral("UPDATE %1 SET AendDat=?, SperrDatum=?, Fehlerklasse=8, Dauer_Entf=NULL, EntFerntDat=NULL WHERE LfdNr=?");
        b << datum;
    } else {
        sql = QStringLiteral("UPDATE %1 SET AendDat=?, Fehlerklasse=?, EntFerntDat=NULL, Dauer_Entf=NULL, SperrDatum=NULL WHERE LfdNr=?");
        b << klasse;
    }
    b << objekt;
    schreibe(dm.db(), sql.arg(t), b, fehler010(QStringLiteral("Objekt"), objekt));
}

// A row the completion writes into (a finding, its task), against the row as the window read it with the
// completion (`gelesen` empty: written as it stands): only what differs from it, refused when another
// workstation changed that field meanwhile.
core::WriteResult schreibeAbgeleitet(db::Connection& c, const QString& t, const core::Record& rec, core::GelesenerSatz& gelesen,
                                     const QString& fehlerText) {
    // Stays at saved only if updateGelesen replaces it. Whatever is thrown or returned from here
    // has to end the caller's transaction without a commit.
    core::WriteResult w = core::WriteResult::saved();
    try {
        w = core::updateGelesen(c, t, rec, gelesen);
    } catch (const db::DbError& e) {
        throw Abbruch{fehlerText + QStringLiteral("\r\n\r\n") + core::datenbankFehler(e)};
    }
    // Only a failed write is thrown. A refusal is returned, so the caller has to test ok() and
    // leave with that result.
    if (w.isFailed()) throw Abbruch{fehlerText};
    return w;
}

// No match gives an empty copy, and schreibeAbgeleitet then writes without comparing. The %1 in
// name is filled with the row's number for use in messages.
core::GelesenerSatz gelesenUnter(const db::Rows& zeilen, int lfdNr, const QString& name) {
    for (const db::Row& z : zeilen)
        if (z.toInt(QStringLiteral("LfdNr")) == lfdNr) return {core::Record::fromRow(z), name.arg(lfdNr)};
    return {};
}

// Builds the whole completion row for insert and change alike. speichern adds the key or the
// customer afterwards, and for a change erlWieGelesen puts back the stored values the user did not
// touch.
core::Record erlSatz(const ErlKontext& k, const ErlEingabe& e, int aufgabe, int befund) {
    core::Record r;
    // Without an object name the title falls back to the word Platz and the playground's name.
    // Either way it is cut to 32 characters.
    r.set(QStringLiteral("TreeTitle"),
          core::ersteZeichen(k.objName.isEmpty() ? QStringLiteral("Platz: ") + k.sppName : k.objName, 32));
    r.set(QStringLiteral("ObjektArt"), k.objektArt);
    r.set(QStringLiteral("LfdNr_VAKO010"), k.objekt);
    r.set(QStringLiteral("LfdNr_VAKO020"), befund);
    r.set(QStringLiteral("LfdNr_VAKO040"), aufgabe);
    // Both order number columns get the same text, but each only if its link is set. Otherwise the
    // column is missing from the record, which is why erlWieGelesen asks has() before it handles
    // them.
    if (befund > 0) r.set(QStringLiteral("PAtrNrS"), k.atrNrS);
    if (aufgabe > 0) r.set(QStringLiteral("AAtrNrS"), k.atrNrS);
    r.set(QStringLiteral("Meld_Dat"), datumOderNull(e.meldDat));
    r.set(QStringLiteral("Erl_Dat"), datumOderNull(e.erlDat));
    r.set(QStringLiteral("Meld_Name"), e.meldName);
    r.set(QStringLiteral("Erl_Name"), e.erlName);
    r.set(QStringLiteral("Entf_Kz"), e.entfernt ? 1 : 0);
    r.set(QStringLiteral("Sperr_Kz"), e.gesperrt ? 1 : 0);
    r.set(QStringLiteral("Fehlerklasse"), e.klasse);
    r.set(QStringLiteral("Bemerkung"), e.bemerkung.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(e.bemerkung));
    const QVariant keineZeit(QMetaType(QMetaType::QDateTime));
    const auto von = zeitWert(e.zeitVon), bis = zeitWert(e.zeitBis);
    // Times are stored as date and time on the day of completion, so 08:30 becomes that day at
    // 08:30. A new completion date therefore changes both time columns too.
    r.set(QStringLiteral("Erl_ZeitVon"), von ? QVariant(QDateTime(e.erlDat, *von)) : keineZeit);
    r.set(QStringLiteral("Erl_ZeitBis"), bis ? QVariant(QDateTime(e.erlDat, *bis)) : keineZeit);
    r.set(QStringLiteral("Erl_ZeitNetto"), Erl_ZeitNetto(e));
    return r;
}

// The completion's task: the one the window was opened for, else the changed record's own.
int aufgabeDerErledigung(core::TDataModule01& dm, const ErlKontext& k, int lfdnr041) {
    // For a new record the result is k.aufgabe even if that is 0. If the changed record can no
    // longer be found, the result is 0 and no task is updated.
    if (k.aufgabe > 0 || lfdnr041 <= 0) return k.aufgabe;
    const auto s = erledigungSatz(dm, lfdnr041);
    return s ? s->toInt(QStringLiteral("LfdNr_VAKO040")) : 0;
}

// The completion's finding: a changed record keeps its own (it may be another finding's, picked from the
// object's tasks); a new one, or one without a finding, takes the finding the window was opened for.
int befundDerErledigung(core::TDataModule01& dm, const ErlKontext& k, int lfdnr041) {
    // The order differs from aufgabeDerErledigung: here the record's own link comes before the one
    // from the context.
    if (lfdnr041 <= 0) return k.befund;
    const auto s = erledigungSatz(dm, lfdnr041);
    const int eigener = s ? s->toInt(QStringLiteral("LfdNr_VAKO020")) : 0;
    return eigener > 0 ? eigener : k.befund;
}

// Up to ten characters are shown whole. Longer text keeps its first ten, so "Schaukel defekt"
// becomes "Schaukel d...".
QString messText(const QString& bemerkung) {
    const QString t = bemerkung.trimmed();
    if (t.isEmpty()) return QStringLiteral("-kein Inhalt-");
    if (core::zeichenZahl(t) < 11) return t;
    return core::ersteZeichen(t, 10) + QStringLiteral("...");
}

} // namespace

// ---- context ------------------------------------------------------------------------------------

QStringList erlArgNames() {
    // The order is a contract with erlKontext, which reads the values by position from 0 to 15. A
    // name moved or inserted here needs the same change there. Position 14, u_info, is not read.
    return {QStringLiteral("u_objart"), QStringLiteral("u_fk"), QStringLiteral("u_lfdnr010"), QStringLiteral("u_lfdnr010_A"),
            QStringLiteral("u_lfdnr020"), QStringLiteral("u_lfdnr040"), QStringLiteral("u_sppname"), QStringLiteral("u_objname"),
            QStringLiteral("u_befund"), QStringLiteral("u_aufgabe"), QStringLiteral("u_objid"), QStringLiteral("u_atrnrs"),
            QStringLiteral("u_prfdat"), QStringLiteral("u_ausfName"), QStringLiteral("u_info"), QStringLiteral("ueb_bemerkung")};
}

ErlKontext erlKontext(const QVariantList& a, int zugriff) {
    ErlKontext k;
    k.objektArt = argInt(a, 0);
    k.fk = argInt(a, 1);
    k.objekt = argInt(a, 2);
    k.platz = argInt(a, 3);
    k.befund = argInt(a, 4);
    k.aufgabe = argInt(a, 5);
    k.sppName = argText(a, 6);
    k.objName = argText(a, 7);
    k.befundText = argText(a, 8);
    k.aufgabeText = argText(a, 9);
    k.objektId = argText(a, 10);
    k.atrNrS = argText(a, 11);
    // Only the first ten characters are parsed, so a date written as dd.mm.yyyy with a time behind
    // it loses the time.
    k.prfDat = platform::dateFromText(argText(a, 12).left(10));
    k.ausfName = argText(a, 13);
    k.info = zugriff < kStufeErlLoeschen;   // the caller's u_info is replaced
    k.uebBemerkung = argText(a, 15);
    return k;
}

// ---- validation ---------------------------------------------------------------------------------

QString ErlPlausi::meldung() const {
    return QStringLiteral("Eingabe-HINWEIS:\r\n\r\n") + zeilen.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n\r\n>>> Bitte korrigieren Sie Ihre Eingabe!");
}

// Runs through the whole list of checks and collects the messages, so the user sees the faults
// together. The caller tests ok() and must not save otherwise.
ErlPlausi BS_Plausi(const ErlKontext& k, const ErlEingabe& e) {
    ErlPlausi p;
    // Each fault adds its message, but feld keeps the column of the first one. The order of the
    // checks below thus decides which field is reported to the window.
    auto fail = [&](const QString& zeile, const char* feld) {
        p.zeilen << zeile;
        if (p.feld.isEmpty()) p.feld = QString::fromLatin1(feld);
    };
    const QString prf = platform::dateText(k.prfDat);
    if (k.prfDat.isValid() && e.meldDat.isValid() && e.meldDat < k.prfDat)
        fail(QStringLiteral("Das Datum der Meldung muß KORREKT angegeben werden!\r\nDer Befund wurde am ") + prf + QStringLiteral(" erhoben!"),
             "Meld_Dat");
    // A text listed in wieBeimLesen was left as it was read. An older record with an empty name
    // can therefore be changed elsewhere, while a name the user has emptied is refused.
    const auto getippt = [&](const char* spalte) { return !e.wieBeimLesen.contains(QLatin1String(spalte), Qt::CaseInsensitive); };
    if (getippt("Meld_Name") && e.meldName.trimmed().isEmpty()) fail(QStringLiteral("Der Name des Meldenden muß angegeben werden!"), "Meld_Name");
    if (getippt("Bemerkung") && e.bemerkung.trimmed().isEmpty()) fail(QStringLiteral("Sie haben KEINEN Meldungs-Text erfasst."), "Bemerkung");
    if (getippt("Erl_Name") && e.erlName.trimmed().isEmpty()) fail(QStringLiteral("Der Name des Ausführenden muß angegeben werden!"), "Erl_Name");
    if (k.prfDat.isValid() && e.erlDat.isValid() && e.erlDat < k.prfDat)
        fail(QStringLiteral("Das Datum der Ausführung kann nicht VOR der Aufgabenerstellung liegen!\r\n\r\nBitte korrigieren Sie die Eingabe!"),
             "Erl_Dat");
    // A missing class is accepted once removed or locked is ticked, because schreibeObjekt then
    // sets 9 or 8 by itself.
    if (e.klasse <= 0 && !e.entfernt && !e.gesperrt)
        fail(QStringLiteral("Sie haben noch keinen Ergebnis-Status angegeben."), "Fehlerklasse");
    if (e.klasse > 0 && !core::klassenFehler(e.klasse).isEmpty()) fail(core::klassenFehler(e.klasse), "Fehlerklasse");
    if (const QString f = core::datumFehler(QStringLiteral("Meldung am"), e.meldDat); !f.isEmpty()) fail(f, "Meld_Dat");
    if (const QString f = core::datumFehler(QStringLiteral("ausgeführt am"), e.erlDat); !f.isEmpty()) fail(f, "Erl_Dat");
    // a filled time must be a whole "hh:mm" that is a time
    if (!zeitLeer(e.zeitVon) && (e.zeitVon.trimmed().size() != 5 || !zeitWert(e.zeitVon)))
        fail(QStringLiteral("Die Zeitangabe \"VON\" ist ungültig."), "Erl_ZeitVon");
    if (!zeitLeer(e.zeitBis) && (e.zeitBis.trimmed().size() != 5 || !zeitWert(e.zeitBis)))
        fail(QStringLiteral("Die Zeitangabe \"BIS\" ist ungültig."), "Erl_ZeitBis");
    return p;
}

// ---- working times ------------------------------------------------------------------------------

bool zeitLeer(const QString& text) {
    // These are the forms an untouched time field can have, with blanks or underscores around the
    // colon. A half-typed "08:__" is not among them and counts as filled.
    return text.isEmpty() || text == QLatin1String("  :  ") || text == QLatin1String("__:__") || text.trimmed() == QLatin1String(":");
}

std::optional<QTime> zeitWert(const QString& text) {
    // Empty and invalid text both give no value. A caller that has to tell them apart asks
    // zeitLeer first, as BS_Plausi does.
    if (zeitLeer(text)) return std::nullopt;
    const QTime t = QTime::fromString(text.trimmed(), QStringLiteral("hh:mm"));
    if (!t.isValid()) return std::nullopt;
    return t;
}

QString zeitFehler(const QString& text) {
    // Meant for input still in progress: text with a blank or an underscore is unfinished and
    // raises no message, whereas "25:10" does. BS_Plausi refuses unfinished times when saving.
    if (zeitLeer(text) || text.contains(QLatin1Char('_')) || text.contains(QLatin1Char(' ')) || zeitWert(text)) return {};
    return QStringLiteral("Zeit-Fehler:\r\n\r\nDie Zeit-Eingabe >") + text + QStringLiteral("< ist syntaktisch falsch!");
}

std::optional<int> nettoMinuten(const QString& von, const QString& bis) {
    const auto a = zeitWert(von), b = zeitWert(bis);
    if (!a || !b) return std::nullopt;
    // Both times are taken as lying on the same day, and their order does not matter: 08:00 and
    // 10:30 give 150 minutes either way round.
    return qAbs(a->secsTo(*b)) / 60;
}

QString nettoText(int minuten) {
    // 150 minutes become "02:30". Hours are not wrapped at a day, so 1500 minutes give "25:00".
    return QString::asprintf("%.2d:%.2d", minuten / 60, minuten % 60);
}

// Proposes a net time from start and end. The entered net time is replaced only when it is empty
// or zero; a differing one stays and frage carries the question to ask. With 08:00, 10:30 and
// "02:00" the text stays "02:00", and the question offers "02:30".
NettoVorschlag nettoNachBis(const QString& von, const QString& bis, const QString& netto) {
    NettoVorschlag v;
    v.text = netto;
    const auto m = nettoMinuten(von, bis);
    // Without two valid times there is nothing to compute, so the entered text goes back with
    // neither proposal nor question.
    if (!m) return v;
    v.vorschlag = nettoText(*m);
    if (zeitLeer(netto) || netto == QLatin1String("00:00")) {
        v.text = v.vorschlag;
    } else if (netto != v.vorschlag) {
        v.frage = QStringLiteral("Abweichung der Nettozeit:\r\n\r\nSoll die eingetragene Netto-Zeit von ") + netto +
                  QStringLiteral("\r\nauf den errechneten Wert von ") + v.vorschlag + QStringLiteral("\r\nabgeändert werden?");
    }
    return v;
}

// A typed net time takes precedence over the difference of the times: "01:45" gives 105. Text that
// does not split into two numbers falls through to the difference, and to 0 if either time is
// missing.
int Erl_ZeitNetto(const ErlEingabe& e) {
    if (!zeitLeer(e.zeitNetto) && e.zeitNetto != QLatin1String("00:00")) {
        const QStringList hm = e.zeitNetto.trimmed().split(QLatin1Char(':'));
        bool okH = false, okM = false;
        const int h = hm.value(0).trimmed().toInt(&okH), m = hm.value(1).trimmed().toInt(&okM);
        if (okH && okM) return h * 60 + m;
    }
    return nettoMinuten(e.zeitVon, e.zeitBis).value_or(0);
}

ZeitAnzeige zeitAnzeige(const db::Row& satz) {
    ZeitAnzeige z;
    const QDateTime von = satz.dateTime(QStringLiteral("Erl_ZeitVon")), bis = satz.dateTime(QStringLiteral("Erl_ZeitBis"));
    // The blank form has to be one that zeitLeer recognises, since the shown texts are compared
    // and evaluated again on saving.
    const QString leer = QStringLiteral("__:__");
    z.von = von.isValid() ? von.toString(QStringLiteral("hh:mm")) : leer;
    z.bis = bis.isValid() ? bis.toString(QStringLiteral("hh:mm")) : leer;
    // A stored net time of at least one minute is shown as hh:mm. Otherwise it is computed from
    // the times and shown in decimal hours, so 08:00 to 10:30 gives "2.50". That form has no
    // colon, so Erl_ZeitNetto goes back to the difference of the times when it meets it.
    const int netto = satz.toInt(QStringLiteral("Erl_ZeitNetto"));
    if (netto >= 1)
        z.netto = nettoText(netto);
    else if (von.isValid() && bis.isValid())
        z.netto = QString::number(von.secsTo(bis) / 3600.0, 'f', 2);
    else
        z.netto = leer;
    return z;
}

// ---- save ---------------------------------------------------------------------------------------

namespace {
// Reduces the different empty forms to one, so that a blank mask and an empty text compare as
// equal.
QString zeitForm(const QString& t) { return zeitLeer(t) ? QString() : t.trimmed(); }

// What a change of the completion read as `satz` writes: the fields the window shows alike for several
// stored values (a time without its seconds, a net time it computes, a tick, NULL as class 0) keep the value
// read while the user leaves them so; postEdit then writes only what differs from the row as read.
void erlWieGelesen(core::Record& rec, const core::GelesenerSatz& g, const db::Row& satz, const ErlEingabe& e) {
    // Rebuilds what the window showed for the stored row. Comparing the input with these texts,
    // and not with the raw columns, tells whether the user changed something.
    const ZeitAnzeige z = zeitAnzeige(satz);
    // The time columns contain the day. If the completion date changed, both times count as
    // changed even with the same hh:mm, or they would keep the old day.
    const bool tagWieGelesen = satz.date(QStringLiteral("Erl_Dat")) == e.erlDat;
    const bool vonWieGelesen = tagWieGelesen && zeitForm(z.von) == zeitForm(e.zeitVon);
    const bool bisWieGelesen = tagWieGelesen && zeitForm(z.bis) == zeitForm(e.zeitBis);
    // When wieGezeigt is true, the record gets back the value that was read; otherwise it keeps
    // the value built from the input.
    const auto behalte = [&](const char* feld, bool wieGezeigt) {
        rec.set(QString::fromLatin1(feld), core::wieGelesen(g, QString::fromLatin1(feld), rec.value(QString::fromLatin1(feld)),
                                                            [&](const QVariant&) { return wieGezeigt; }));
    };
    behalte("Erl_ZeitVon", vonWieGelesen);
    behalte("Erl_ZeitBis", bisWieGelesen);
    // The net time may have been computed from the times, so it counts as untouched only while
    // both of them are.
    behalte("Erl_ZeitNetto", vonWieGelesen && bisWieGelesen && zeitForm(z.netto) == zeitForm(e.zeitNetto));
    rec.set(QStringLiteral("Entf_Kz"), core::hakenWieGelesen(g, QStringLiteral("Entf_Kz"), e.entfernt));
    rec.set(QStringLiteral("Sperr_Kz"), core::hakenWieGelesen(g, QStringLiteral("Sperr_Kz"), e.gesperrt));
    behalte("Fehlerklasse", satz.toInt(QStringLiteral("Fehlerklasse")) == rec.toInt(QStringLiteral("Fehlerklasse")));
    // what the window takes from where it was opened, not from the user: the title (the object's name then),
    // the links as read (NULL and 0 alike), the kind and order numbers while their link stays
    behalte("TreeTitle", true);
    for (const char* link : {"LfdNr_VAKO010", "LfdNr_VAKO020", "LfdNr_VAKO040"})
        behalte(link, satz.toInt(QString::fromLatin1(link)) == rec.toInt(QString::fromLatin1(link)));
    behalte("ObjektArt", satz.toInt(QStringLiteral("LfdNr_VAKO010")) == rec.toInt(QStringLiteral("LfdNr_VAKO010")));
    // behalte sets the column in any case. Without this test it would bring in an order number
    // that erlSatz left out because its link is 0.
    if (rec.has(QStringLiteral("PAtrNrS"))) behalte("PAtrNrS", satz.toInt(QStringLiteral("LfdNr_VAKO020")) == rec.toInt(QStringLiteral("LfdNr_VAKO020")));
    if (rec.has(QStringLiteral("AAtrNrS"))) behalte("AAtrNrS", satz.toInt(QStringLiteral("LfdNr_VAKO040")) == rec.toInt(QStringLiteral("LfdNr_VAKO040")));
    rec.set(QStringLiteral("Meld_Dat"), core::tagWieGelesen(g, QStringLiteral("Meld_Dat"), rec.value(QStringLiteral("Meld_Dat")).toDate(), false));
    rec.set(QStringLiteral("Erl_Dat"), core::tagWieGelesen(g, QStringLiteral("Erl_Dat"), rec.value(QStringLiteral("Erl_Dat")).toDate(), false));
    // the texts the user left as they showed, whatever the widget made of them (line ends, a no-break blank)
    core::wieGelesenLassen(rec, g, e.wieBeimLesen);
}

// Whether the record, by its dates as stored now, is one that only a level changes (the window checked it
// at "Ändern" from the log-in level).
bool alteErledigung(core::TDataModule01& dm, int lfdnr041, const QDate& heute) {
    // Needs an open transaction for the row lock to last until the commit. Level 0 is passed so
    // that only the dates decide: true means that a higher level is required. A record that is not
    // found gives false.
    const auto satz = dm.db().first(QStringLiteral("SELECT ErstDat, Meld_Dat FROM ") + tab(dm, QStringLiteral("VAKO041")) +
                                        QStringLiteral(" WHERE LfdNr=?") + dm.db().dialect().forUpdate(),
                                    {lfdnr041});
    return satz && !tasks::erledigungAenderbar(satz->date(QStringLiteral("ErstDat")), satz->date(QStringLiteral("Meld_Dat")), 0, heute).erlaubt;
}

// Common path for new and changed completions. A lfdnr041 above 0 means change, and gelesen holds
// the rows as the window read them, or is null. The steps build on each other: lock, completion,
// findings, task, object, playground, level check, commit.
ErlErgebnis speichern(core::TDataModule01& dm, const ErlKontext& k, const ErlEingabe& e, int lfdnr041, const ErlGelesen* gelesen,
                      const QDateTime& jetzt) {
    ErlErgebnis out;
    const ErlPlausi p = BS_Plausi(k, e);
    if (!p.ok()) {
        // ErlErgebnis contains a WriteResult as its base. The cast assigns that part alone and
        // leaves the further fields of out as they are.
        static_cast<core::WriteResult&>(out) = core::WriteResult::refused(p.meldung(), p.feld);
        return out;
    }
    // A class below 0 passes the check if removed or locked is ticked. It is stored as 0.
    out.klasse = e.klasse < 0 ? 0 : e.klasse;
    ErlEingabe ein = e;
    ein.klasse = out.klasse;
    db::Connection& c = dm.db();
    const core::WriteResult w = core::guardWrite([&]() -> core::WriteResult {
        try {
            db::Transaction tx(c);
            // the object is re-rated below once its last task is done: its playground is taken first
            core::sperreZumBewerten(c, tab(dm, QStringLiteral("VAKO010")), {k.platz > 0 ? k.platz : k.objekt});
            // Has to be asked before the completion is written, because the save can change
            // Meld_Dat, one of the dates the answer rests on. The level itself is checked at the
            // end.
            const bool alt = lfdnr041 > 0 && alteErledigung(dm, lfdnr041, jetzt.date());
            const int aufgabe = aufgabeDerErledigung(dm, k, lfdnr041);
            const int befund = befundDerErledigung(dm, k, lfdnr041);
            // findings of the task: its link rows of this object
            QList<int> befunde;
            if (aufgabe > 0) {
                const db::Rows links = c.select(QStringLiteral("SELECT LfdNr_VAKO020 FROM %1 WHERE LfdNr_VAKO010=? AND LfdNr_VAKO040=? ORDER BY LfdNr")
                                                     .arg(tab(dm, QStringLiteral("VAKO042"))),
                                                 {k.objekt, aufgabe});
                // Only a task linked to two or more findings closes all of them. Links to 12 and
                // 15 give both numbers; with a single link the list stays empty and the
                // completion's own finding is used.
                if (links.size() > 1)
                    for (const db::Row& l : links) befunde << l.toInt(QStringLiteral("LfdNr_VAKO020"));
            }
            if (befunde.isEmpty()) befunde << befund;

            core::Record rec = erlSatz(k, ein, aufgabe, befund);
            core::GelesenerSatz satz;
            if (lfdnr041 > 0 && gelesen) {
                // Without a read copy satz stays empty, so no stored value is put back and
                // postEdit has nothing to compare with.
                satz = {core::Record::fromRow(gelesen->erledigung), QStringLiteral("Die Erledigung (Id %1)").arg(lfdnr041)};
                erlWieGelesen(rec, satz, gelesen->erledigung, ein);
            }
            if (lfdnr041 > 0)
                rec.set(QStringLiteral("LfdNr"), lfdnr041);
            else
                rec.set(QStringLiteral("LfdNr_VAKO001"), dm.GlLfdNr001);   // a changed record keeps its customer
            // what the user changed against the record as read; a new record, or one without its read copy: all
            const QString t041 = tab(dm, QStringLiteral("VAKO041"));
            std::optional<QStringList> geaendert;
            if (!satz.leer()) geaendert = core::geaenderteFelder(t041, rec, satz);
            // Tells whether a dependent row has to follow this field. If geaendert has no value,
            // as for a new record, the answer is yes for each field.
            const auto folgt = [&](const char* feld) { return !geaendert || geaendert->contains(QString::fromLatin1(feld), Qt::CaseInsensitive); };
            // a change writes what the user changed against the record as read: a remark or name saved
            // meanwhile on another workstation stays
            const core::WriteResult post = lfdnr041 > 0 ? core::postEdit(dm, t041, rec, satz) : core::postRow(dm, t041, rec, core::PostMode::Insert);
            if (!post.ok()) return post;
            // For a new record the number is taken from rec, so this relies on postRow having
            // entered the new key there.
            out.lfdnr041 = lfdnr041 > 0 ? lfdnr041 : rec.toInt(QStringLiteral("LfdNr"));

            // what findings, task and object take from the completion is its row as stored now, held since
            // its write; only what follows a field the user changed goes there
            const auto stand = c.first(QStringLiteral("SELECT * FROM %1 WHERE LfdNr=?").arg(t041), {out.lfdnr041});
            if (!stand) throw Abbruch{kFehler020};
            // The input overlaid with the stored values, for a field the user left alone may hold
            // something newer. If the user edits just the remark while someone else has stored
            // class 5, out.klasse becomes 5.
            ErlEingabe jetzt041 = ein;
            jetzt041.klasse = out.klasse = stand->toInt(QStringLiteral("Fehlerklasse"));
            jetzt041.erlDat = stand->date(QStringLiteral("Erl_Dat"));
            jetzt041.bemerkung = stand->str(QStringLiteral("Bemerkung"));
            jetzt041.entfernt = stand->toInt(QStringLiteral("Entf_Kz")) == 1;
            jetzt041.gesperrt = stand->toInt(QStringLiteral("Sperr_Kz")) == 1;
            const QDateTime erledigt(jetzt041.erlDat, QTime(0, 0));

            for (int b : befunde) {
                // The number is 0 when the completion belongs to no finding, and then there is no
                // row to update.
                if (b <= 0) continue;
                core::Record f{{QStringLiteral("LfdNr"), b}};
                if (folgt("Fehlerklasse")) f.set(QStringLiteral("Letzt_FK"), out.klasse);
                if (folgt("Erl_Dat")) f.set(QStringLiteral("Letzt_Dat"), erledigt);
                // Only the key is in the record, so nothing the finding depends on has changed.
                // Link and change date are added after this test, as they would otherwise cause a
                // write on their own.
                if (f.size() == 1) continue;
                f.set(QStringLiteral("LfdNr_VAKO041"), out.lfdnr041);
                f.set(QStringLiteral("AendDat"), jetzt);
                core::GelesenerSatz g = gelesen ? gelesenUnter(gelesen->befunde, b, QStringLiteral("Der Befund %1")) : core::GelesenerSatz{};
                // A refusal leaves the function before the commit, so the completion written above
                // is not kept without its finding.
                if (const core::WriteResult w = schreibeAbgeleitet(c, tab(dm, QStringLiteral("VAKO020")), f, g, kFehler020); !w.ok()) return w;
                ++out.befunde;
            }
            if (aufgabe > 0) {
                core::Record a{{QStringLiteral("LfdNr"), aufgabe}};
                if (folgt("Erl_Dat")) a.set(QStringLiteral("Erledigt"), datumOderNull(jetzt041.erlDat));
                if (folgt("Fehlerklasse")) {
                    a.set(QStringLiteral("Ergebnis"), out.klasse);
                    // Takes the traffic-light group of the class and not the class itself, so it
                    // must be set together with Ergebnis.
                    a.set(QStringLiteral("ErgOrdNr"), ampelGruppe(out.klasse));
                }
                // The text is cut after Check_Hochkomma has run, so the limit of 240 characters
                // holds even if that call lengthens it.
                if (folgt("Bemerkung"))
                    a.set(QStringLiteral("ErgBemerkung2"), core::ersteZeichen(core::Check_Hochkomma(jetzt041.bemerkung), 240));
                if (a.size() > 1) {
                    a.set(QStringLiteral("LfdNr_VAKO041"), out.lfdnr041);
                    a.set(QStringLiteral("AendDat"), jetzt);
                    // The task read earlier may differ from the one found now. gelesenUnter
                    // compares the number, so the copy of another task is never used for the
                    // comparison.
                    core::GelesenerSatz g = gelesen && gelesen->aufgabe ? gelesenUnter({*gelesen->aufgabe}, aufgabe, QStringLiteral("Die Aufgabe %1"))
                                                                      : core::GelesenerSatz{};
                    if (const core::WriteResult w = schreibeAbgeleitet(c, tab(dm, QStringLiteral("VAKO040")), a, g, kFehler040); !w.ok()) return w;
                }
            }
            // a change that touched neither class, ticks nor the date of a ticked record leaves the object alone
            const bool zustand = folgt("Entf_Kz") || folgt("Sperr_Kz") || ((jetzt041.entfernt || jetzt041.gesperrt) && folgt("Erl_Dat"));
            // counted after the task update, so completing the last open task recomputes
            if ((zustand || folgt("Fehlerklasse")) && ohneErgebnis(dm, k.objekt, befund) == 0) {
                // The order counts: the findings are written before the object's class is
                // computed, and the object's row before the playground's class. Each calculation
                // can thus see the result of the step before.
                out.objektKlasse = core::SQL_MaxFK_020(dm, QStringLiteral("VAKO020"), core::MinMax::Max, 7, k.objekt, {},
                                                       core::Fehlerklasse_Ab(jetzt.date()));
                schreibeObjekt(dm, k.objekt, out.objektKlasse, jetzt041, zustand, jetzt);
                // If the object is itself the playground, or none is given, schreibeObjekt has
                // already written the only row concerned.
                if (k.platz > 0 && k.platz != k.objekt) {
                    out.platzKlasse = core::SQL_MaxFK_010(dm, QStringLiteral("VAKO010"), core::MinMax::Max, 7, k.platz);
                    schreibe(c, QStringLiteral("UPDATE %1 SET AendDat=?, Fehlerklasse=? WHERE LfdNr=?").arg(tab(dm, QStringLiteral("VAKO010"))),
                             {jetzt, out.platzKlasse, k.platz}, fehler010(QStringLiteral("Platz"), k.platz));
                }
                out.neuBerechnet = true;
            }
            // the caller's level as stored now, his staff row taken last, as in every door of a level
            if (alt)
                if (const core::WriteResult s = core::stufePruefen(dm, QStringLiteral("Ändern älterer Erledigungen"), tasks::kStufeAlteErledigung);
                    !s.ok())
                    return s;
            // The one exit that keeps the writes. Each return and each throw above leaves the
            // block before it.
            tx.commit();
        } catch (const Abbruch& a) {
            // The transaction object is already gone here, without a commit. Abbruch is known only
            // in this source, so it is turned into a result before control returns to guardWrite.
            return core::WriteResult::failed(a.text);
        }
        return core::WriteResult::saved(out.lfdnr041);
    });
    static_cast<core::WriteResult&>(out) = w;
    if (!w.ok()) {
        // The lambda may have filled these fields before a later step was refused, for instance
        // the new number before the task update. They are reset so that the caller does not take
        // them for stored results; -1 differs from a computed class 0.
        out.lfdnr041 = 0;
        out.befunde = 0;
        out.neuBerechnet = false;
        out.objektKlasse = out.platzKlasse = -1;
        return out;
    }
    out.zustandHinweis = e.entfernt || e.gesperrt;
    dm.GlModify = true;
    return out;
}

} // namespace

// With no read copy the fields are written as entered, without a comparison. A lfdnr041 of 0
// creates a new completion.
ErlErgebnis Speichern_Meldung(core::TDataModule01& dm, const ErlKontext& k, const ErlEingabe& e, int lfdnr041, const QDateTime& jetzt) {
    return speichern(dm, k, e, lfdnr041, nullptr, jetzt);
}

ErlErgebnis Speichern_Meldung(core::TDataModule01& dm, const ErlKontext& k, const ErlEingabe& e, const ErlGelesen& gelesen, const QDateTime& jetzt) {
    // The number comes from the copy itself, so the record written is the one the copy was read
    // from.
    return speichern(dm, k, e, gelesen.erledigung.toInt(QStringLiteral("LfdNr")), &gelesen, jetzt);
}

std::optional<db::Row> befundZumSchliessen(core::TDataModule01& dm, const ErlKontext& k) {
    // Supplies the copy that Rueckschreiben accepts as gelesen, so it has to be read before the
    // work whose outside changes are to be noticed. A finding of another object is not returned,
    // as both numbers must match.
    if (k.befund <= 0) return std::nullopt;
    return dm.db().first(QStringLiteral("SELECT * FROM %1 WHERE LfdNr_VAKO010=? AND LfdNr=?").arg(tab(dm, QStringLiteral("VAKO020"))),
                         {k.objekt, k.befund});
}

// Brings the last class, last day and completion link of a finding into line with its done tasks,
// without saving a completion. If there is no finding, no done task with a class above 0 or
// nothing to change, it reports success without a number and writes nothing.
core::WriteResult Rueckschreiben(core::TDataModule01& dm, const ErlKontext& k, int lfdnr041, const std::optional<db::Row>& gelesen,
                                 const QDateTime& jetzt) {
    if (k.befund <= 0) return core::WriteResult::saved();
    return core::guardWrite([&]() -> core::WriteResult {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        const QString t020 = tab(dm, QStringLiteral("VAKO020")), t040 = tab(dm, QStringLiteral("VAKO040"));
        // the locks of a completion's save, in its order: a task done or a finding changed meanwhile has committed
        core::sperreZumBewerten(c, tab(dm, QStringLiteral("VAKO010")), {k.platz > 0 ? k.platz : k.objekt});
        const auto befund = c.first(QStringLiteral("SELECT * FROM %1 WHERE LfdNr_VAKO010=? AND LfdNr=?").arg(t020) + c.dialect().forUpdate(),
                                    {k.objekt, k.befund});
        if (!befund) return core::WriteResult::saved();
        // the class after the measure of done tasks; ErgOrdNr is a traffic-light group, not a class
        const db::Row erledigt = *c.first(QStringLiteral("SELECT MAX(Ergebnis) AS klasse, MAX(Erledigt) AS tag FROM %1 WHERE LfdNr>0 AND "
                                                         "LfdNr_VAKO010=? AND LfdNr_VAKO020=? AND Erledigt IS NOT NULL AND LoeDat IS NULL")
                                              .arg(t040),
                                          {k.objekt, k.befund});
        // An aggregate without GROUP BY returns one row even if no task matches, so reading it
        // above is valid. Its columns are then NULL and the class reads as 0.
        const int klasse = erledigt.toInt(QStringLiteral("klasse"));
        if (klasse <= 0) return core::WriteResult::saved();
        // the day of the completion as stored, else of the last done task: never a date the window shows unsaved
        QDate tag;
        if (lfdnr041 > 0)
            if (const auto e = c.first(QStringLiteral("SELECT Erl_Dat FROM %1 WHERE LfdNr=? AND LoeDat IS NULL").arg(tab(dm, QStringLiteral("VAKO041"))),
                                       {lfdnr041}))
                tag = e->date(QStringLiteral("Erl_Dat"));
        // Reached with no valid day when no completion was given, when it is deleted, or when it
        // has no date.
        if (!tag.isValid()) tag = erledigt.date(QStringLiteral("tag"));
        core::halt("rueckschreiben.gelesen");
        // Two states are compared: the row as locked now, and the row as the window read it. If no
        // earlier copy was handed over, damals is empty and the first test in setze is skipped.
        const core::GelesenerSatz jetztGelesen{core::Record::fromRow(*befund), {}};
        const core::GelesenerSatz damals{gelesen ? core::Record::fromRow(*gelesen) : core::Record{}, {}};
        core::Record rec{{QStringLiteral("LfdNr"), k.befund}};
        // Sets a column only if nobody else changed it and the new value differs. If the window
        // read class 3 and 5 is stored now, 5 stays. If 3 is still stored, a class of 4 is written
        // and a class of 3 is not.
        const auto setze = [&](const QString& spalte, const QVariant& wert) {
            const core::Record r{{spalte, befund->value(spalte)}};
            // what another workstation wrote since the window read the finding stays
            if (!damals.leer() && !core::geaenderteFelder(t020, r, damals).isEmpty()) return;
            if (core::geaenderteFelder(t020, core::Record{{spalte, wert}}, jetztGelesen).isEmpty()) return;
            rec.set(spalte, wert);
        };
        setze(QStringLiteral("Letzt_FK"), klasse);
        // Without a valid day the stored Letzt_Dat remains, so it is not overwritten with an empty
        // date.
        if (tag.isValid()) setze(QStringLiteral("Letzt_Dat"), QDateTime(tag, QTime(0, 0)));
        if (lfdnr041 > 0) setze(QStringLiteral("LfdNr_VAKO041"), lfdnr041);
        // Only the key is left, so the finding is already up to date and its change date is not
        // touched.
        if (rec.size() == 1) return core::WriteResult::saved();
        rec.set(QStringLiteral("AendDat"), jetzt);
        if (core::updateRecord(c, t020, rec, QStringLiteral("LfdNr")) == 0) return core::WriteResult::failed(kFehler020);
        tx.commit();
        return core::WriteResult::saved(k.befund);
    });
}

// ---- change and delete --------------------------------------------------------------------------

ErlEntscheidung erledigungAendern(const ErlKontext& k, const db::Row& satz, int zugriff, const QDate& heute) {
    // A window opened for task 7 refuses a completion of task 9, and also one without a task.
    // Opened without a task, it skips this test and the dates and access level decide.
    const int seine = satz.toInt(QStringLiteral("LfdNr_VAKO040"));
    if (k.aufgabe > 0 && seine != k.aufgabe)
        return {false, QStringLiteral("Verarbeitungs-HINWEIS:\r\n\r\nDer aufgerufene Datensatz (LfdNr: ") + QString::number(seine) +
                           QStringLiteral(") betrifft eine andere als die aufgerufene Aufgabe (LfdNr: ") + QString::number(k.aufgabe) +
                           QStringLiteral(") und darf deshalb an dieser Stelle nicht bearbeitet werden!")};
    const tasks::Entscheidung e =
        tasks::erledigungAenderbar(satz.date(QStringLiteral("ErstDat")), satz.date(QStringLiteral("Meld_Dat")), zugriff, heute);
    return {e.erlaubt, e.warnung};
}

// Only decides and prepares the texts; loescheErledigung does the deletion. frage is filled only
// when deletion is allowed, otherwise warnung holds what the check returned.
ErlLoeschen erledigungLoeschen(const db::Row& satz, const QDate& heute) {
    ErlLoeschen l;
    const QDate meld = satz.date(QStringLiteral("Meld_Dat"));
    const tasks::Entscheidung e = tasks::erledigungLoeschbar(meld, heute);
    l.erlaubt = e.erlaubt;
    l.warnung = e.warnung;
    l.text = messText(satz.str(QStringLiteral("Bemerkung")));
    if (l.erlaubt)
        l.frage = QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSind Sie sich sicher daß die Meldung mit dem Inhalt:\r\n> ") + l.text +
                  QStringLiteral(" <\r\nvom ") + platform::dateText(meld) + QStringLiteral("\r\nwirklich GELÖSCHT werden soll?");
    return l;
}

core::WriteResult loescheErledigung(core::TDataModule01& dm, int lfdnr041, const QDateTime& jetzt) {
    return core::guardWrite([&]() -> core::WriteResult {
        db::Transaction tx(dm.db());
        // No row changed means that the record could not be found, which is reported as a failure
        // before anything is committed.
        if (core::softDelete(dm, tab(dm, QStringLiteral("VAKO041")), lfdnr041, jetzt) == 0)
            return core::WriteResult::failed(QStringLiteral("FEHLER:\r\n\r\nDer Datensatz kann nicht gelesen werden."));
        // Checked after the row was changed but before the commit, in the same order as in
        // speichern. A refused level therefore leaves the deletion uncommitted.
        if (const core::WriteResult s = core::stufePruefen(dm, QStringLiteral("Löschen von Erledigungen"), kStufeErlLoeschen); !s.ok()) return s;
        tx.commit();
        dm.GlModify = true;
        return core::WriteResult::saved(lfdnr041);
    });
}

QString geloeschtHinweis(const QString& text) {
    return QStringLiteral("Verarbeitungshinweis:\r\n\r\nDeie Eintragung: <") + text +
           QStringLiteral(">\r\nerhielt wunschgemäß den Status \"GELÖSCHT\"!");
}

// ---- lists --------------------------------------------------------------------------------------

core::GridQuery befundListeErl(core::TDataModule01& dm, int objekt, int befund) {
    // The object is required, while a befund of 0 or less lists all findings of the object.
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("LfdNr_VAKO010"), objekt);
    if (befund > 0) w.equals(QStringLiteral("LfdNr"), befund);
    return {QStringLiteral("SELECT LfdNr,Prf_Datum,Letzt_Dat,TreeTitle,Fehlerklasse,Letzt_FK,Befund_Art,AtrNrS,Kurztext,Befund1,"
                           "LfdNr_VAKO010,Bericht,ObjektArt,Mandant,Gruppe,ErstDat,LoeDat,BildNummer FROM ") +
                tab(dm, QStringLiteral("VAKO020")) + w.where(),
            w.binds(), QStringLiteral("LfdNr DESC"), QString(), QStringLiteral("LfdNr")};
}

core::GridQuery aufgabenListeErl(core::TDataModule01& dm, int objekt, int befund) {
    db::Conditions w(dm.db().dialect());
    // Keeps tasks without an object out even when objekt is 0, in which case the list spans the
    // objects.
    w.compare(QStringLiteral("LfdNr_VAKO010"), QStringLiteral(">"), 0);
    if (objekt > 0) w.equals(QStringLiteral("LfdNr_VAKO010"), objekt);
    if (befund > 0) {
        // its own tasks and those linked to it, so the task handed over is always among them
        db::Conditions oder(dm.db().dialect(), db::Conditions::Join::Or);
        // The two alternatives form their own OR group, which is added as one condition. The tests
        // on the object therefore still apply to both.
        oder.equals(QStringLiteral("LfdNr_VAKO020"), befund);
        oder.add(QStringLiteral("LfdNr IN (SELECT LfdNr_VAKO040 FROM ") + tab(dm, QStringLiteral("VAKO042")) +
                     QStringLiteral(" WHERE LfdNr_VAKO020=?)"),
                 {befund});
        w.add(oder);
    }
    return {QStringLiteral("SELECT Datum,Prioritaet,Gewerk,KurzText,Aufgabe,Name,Termin,Erledigt,LfdNr_VAKO020,LfdNr,LfdNr_VAKO041,"
                           "LfdNr_VAKO010,LfdNr_VAKO001,LoeDat FROM ") +
                tab(dm, QStringLiteral("VAKO040")) + w.where(),
            w.binds(), QStringLiteral("LfdNr DESC"), QString(), QStringLiteral("LfdNr")};
}

core::GridQuery mitarbeiterListeErl(core::TDataModule01& dm) {
    return {QStringLiteral("SELECT SuchName,Name1,Name2,LfdNr,PersonalNr FROM ") + tab(dm, QStringLiteral("VAKO005")), {},
            QStringLiteral("Name1,Name2,LfdNr"), QString(), QStringLiteral("LfdNr")};
}

// LoeDat is not tested, so a completion marked as deleted is returned too. Callers for whom that
// matters have to look at the column themselves.
std::optional<db::Row> erledigungSatz(core::TDataModule01& dm, int lfdnr041) {
    return dm.db().first(QStringLiteral("SELECT * FROM %1 WHERE LfdNr=?").arg(tab(dm, QStringLiteral("VAKO041"))), {lfdnr041});
}

// To be called when a change begins; the result then goes to the Speichern_Meldung overload that
// takes an ErlGelesen. Without a completion row there is no result.
std::optional<ErlGelesen> erledigungGelesen(core::TDataModule01& dm, const ErlKontext& k, int lfdnr041) {
    auto satz = erledigungSatz(dm, lfdnr041);
    if (!satz) return std::nullopt;
    db::Connection& c = dm.db();
    ErlGelesen g{*satz, {}, std::nullopt};
    // the rows the save writes into, found as the save finds them
    const int aufgabe = aufgabeDerErledigung(dm, k, lfdnr041);
    db::Conditions w(c.dialect(), db::Conditions::Join::Or);
    // Reads the completion's own finding together with those linked to the task. That can be more
    // than the save writes, which does no harm because gelesenUnter picks its row by number.
    w.equals(QStringLiteral("LfdNr"), befundDerErledigung(dm, k, lfdnr041));
    if (aufgabe > 0) {
        g.aufgabe = c.first(QStringLiteral("SELECT * FROM %1 WHERE LfdNr=?").arg(tab(dm, QStringLiteral("VAKO040"))), {aufgabe});
        w.add(QStringLiteral("LfdNr IN (SELECT LfdNr_VAKO020 FROM ") + tab(dm, QStringLiteral("VAKO042")) +
                  QStringLiteral(" WHERE LfdNr_VAKO010=? AND LfdNr_VAKO040=?)"),
              {k.objekt, aufgabe});
    }
    g.befunde = c.select(QStringLiteral("SELECT * FROM ") + tab(dm, QStringLiteral("VAKO020")) + w.where(), w.binds());
    return g;
}

// ---- picture and documents ----------------------------------------------------------------------

QString erlBildName(int lfdnr041) { return QStringLiteral("E041_") + QString::number(lfdnr041) + QStringLiteral(".jpg"); }

// An empty name stores NULL and so removes the entry. Only the column is changed here; the picture
// file is not touched.
core::WriteResult setzeErlBild(core::TDataModule01& dm, int lfdnr041, const QString& name) {
    return core::guardWrite([&]() -> core::WriteResult {
        const QVariant wert = name.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(name);
        if (dm.db().execute(QStringLiteral("UPDATE %1 SET Bildnummer=? WHERE LfdNr=?").arg(tab(dm, QStringLiteral("VAKO041"))),
                            {wert, lfdnr041}) == 0)
            return core::WriteResult::failed(QStringLiteral(
                "Schreib-Fehler <Del_Bld041>:\r\n\r\nDer Bildeintrag bei der Erledigung konnte nicht gelöscht werden!"));
        return core::WriteResult::saved(lfdnr041);
    });
}

// Object, task and completion are passed on, but not the finding. The task is the one from the
// context, so it is 0 if the window was opened without one.
core::Dokumente091Args erlDokumente(const ErlKontext& k, int lfdnr041) {
    core::Dokumente091Args a;
    a.u_010 = k.objekt;
    a.u_040 = k.aufgabe;
    a.u_041 = lfdnr041;
    a.u_status = QStringLiteral(" ");
    return a;
}

// ---- cost entry ---------------------------------------------------------------------------------

QStringList kostenArtenErl() {
    return {QStringLiteral("Arbeitszeit"), QStringLiteral("Aufstellung"), QStringLiteral("Begutachtung"), QStringLiteral("Entfernung"),
            QStringLiteral("Herstellung"), QStringLiteral("Instandhaltung/Pflege"), QStringLiteral("Kauf"), QStringLiteral("Prüfkosten"),
            QStringLiteral("Reparatur"), QStringLiteral("Vandalismus")};
}

// Fills the cost entry in advance from the completion. The label "Schaukel" and the remark "Kette
// erneuert" give "Schaukel: Kette erneuert"; the texts are cut because they may be longer than the
// row takes.
KostenEingabe kostenVorgabe(const QString& objektLabel, const QString& bemerkung, const QString& erlName, const QDate& heute) {
    KostenEingabe e;
    e.belegDat = heute;
    e.vorgang = core::ersteZeichen(objektLabel + QStringLiteral(": ") + bemerkung, 100);   // the column's width
    e.kreditor = core::ersteZeichen(erlName, 40);
    return e;
}

QString KostenPlausi::meldung() const {
    return QStringLiteral("Fehler im Datensatz:\r\n\r\n") + zeilen.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n\r\nDer Kostensatz kann ohne diese Angaben nicht gespeichert werden");
}

// zeilen and felder grow together, one entry each per fault. The first entry in felder is
// therefore the column that Schreib_KostenSatz reports.
KostenPlausi Plausi_KostenSatz(const KostenEingabe& e, const QDate& heute) {
    KostenPlausi p;
    if (e.kostenArt.trimmed().isEmpty()) {
        p.zeilen << QStringLiteral("=> Es ist keine Kostenart angegeben.");
        p.felder << QStringLiteral("KostenArt");
    }
    // Tomorrow is still accepted, the day after is not. An invalid date fails this condition and
    // is caught by the next one, so the valid range runs from the start of 1990 to tomorrow.
    if (e.belegDat.isValid() && e.belegDat > heute.addDays(1)) {
        p.zeilen << QStringLiteral("=> Ungültiges Beleg-Datum ->ZUKUNFT!");
        p.felder << QStringLiteral("BelegDat");
    } else if (!e.belegDat.isValid() || e.belegDat < QDate(1990, 1, 1)) {
        p.zeilen << QStringLiteral("=> Falsches oder fehlendes Beleg-Datum!");
        p.felder << QStringLiteral("BelegDat");
    }
    if (e.vorgang.trimmed().isEmpty()) {
        p.zeilen << QStringLiteral("=> Es ist KEIN Vorgang angegeben.");
        p.felder << QStringLiteral("Vorgang");
    }
    if (e.betrag.trimmed().isEmpty()) {
        p.zeilen << QStringLiteral("=> Es ist KEIN Betrag angegeben.");
        p.felder << QStringLiteral("Betrag");
    } else if (QString fehler; !platform::Decimal::parseGerman(e.betrag, &fehler)) {
        // parseGerman gave no value and put the reason into fehler, which is shown to the user as
        // part of the message.
        p.zeilen << QStringLiteral("=> ") + fehler;
        p.felder << QStringLiteral("Betrag");
    }
    return p;
}

// Adds a new cost row for object and playground and never changes an existing one. The check runs
// here again, so a caller need not have done it.
core::WriteResult Schreib_KostenSatz(core::TDataModule01& dm, const ErlKontext& k, const KostenEingabe& e, const QDate& heute) {
    const KostenPlausi p = Plausi_KostenSatz(e, heute);
    if (!p.ok()) return core::WriteResult::refused(p.meldung(), p.felder.value(0));
    // Dereferenced without a test because Plausi_KostenSatz has just parsed the same text. If that
    // check is ever relaxed, this line needs one of its own.
    const platform::Decimal betrag = platform::Decimal::parseGerman(e.betrag)->rounded(2);
    core::Record r{{QStringLiteral("TreeTitle"), core::ersteZeichen(k.objName, 32)},
                   {QStringLiteral("LfdNr_VAKO010"), k.objekt},
                   {QStringLiteral("LfdNr_VAKO010_A"), k.platz},
                   {QStringLiteral("KostenArt"), e.kostenArt.trimmed()},
                   {QStringLiteral("BelegDat"), e.belegDat},
                   {QStringLiteral("BelegNr"), e.belegNr},
                   {QStringLiteral("Betrag"), betrag.toVariant()},
                   {QStringLiteral("Vorgang"), e.vorgang},
                   {QStringLiteral("KostenStelle"), e.kostenStelle},
                   {QStringLiteral("DebKredName"), e.kreditor},
                   {QStringLiteral("DebKredKto"), 0}};
    const core::WriteResult w = core::postRow(dm, tab(dm, QStringLiteral("VAKO015")), r, core::PostMode::Insert);
    // The shared flag is set only after a successful insert, so a refused entry does not mark the
    // data as changed.
    if (w.ok()) dm.GlModify = true;
    return w;
}

} // namespace findings
