/*
 * Builds the SQL of the record card's entry list, styles its rows, composes header lines, and
 * reads, checks, saves and closes entries of table VAKO011. A filter runs from standardAbfrage
 * through karteiListenSql and karteiSql to the select in karteiListe. An edited entry starts in
 * leseEintrag, whose copy of the stored row travels in the input's gelesen member and returns to
 * speichereEintrag, which compares against it so that columns the user left alone stay as stored.
 * KarteiPicklisten caches the pick lists that the staff lookups search. The note functions at the
 * end choose an RTF file by contact, staff member or object.
 */
#include "contacts/VAKO_Kartei.h"
#include "core/Feldlaenge.h"
#include "platform/DateiImOrdner.h"

#include "contacts/VAKO_Kartei_model.h"
#include "core/DataModule.h"
#include "core/DokumentAblage.h"
#include "core/FeldWert.h"
#include "core/Feldlaenge.h"
#include "core/Haltepunkt.h"
#include "core/KlassenSperre.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/Series.h"
#include "core/TableDataset.h"
#include "core/a_ZFkt_SPP.h"
#include "db/Conditions.h"
#include "platform/DateText.h"
#include "platform/DatenbankDatei.h"
#include "report/Rtf.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QTime>

namespace contacts {
namespace {
const QString kVAKO011 = QStringLiteral("VAKO011");
const QString kKlasseFehlt = QStringLiteral("Die Klasse der Karteikarte ist nicht mehr vorhanden.");

QString s(const char* t) { return QString::fromUtf8(t); }

// A null that still carries its type: isNull() is true while the metatype says date-time, which a
// default QVariant would not tell.
QVariant nullDateTime() { return QVariant(QMetaType(QMetaType::QDateTime)); }
QVariant nullInt() { return QVariant(QMetaType(QMetaType::Int)); }

// "hh:mm" of a typed time; invalid when empty or no time.
QTime zeit(const QString& t) { return QTime::fromString(t.trimmed(), QStringLiteral("hh:mm")); }

// Object condition of the list; a class widens it (both in one pair of parentheses).
void objektBedingung(db::Conditions& w, const KarteiAbfrage& a) {
    // Equal numbers mean one object looked up in either role, so one matching column is enough;
    // different numbers must both match. With 7 and 7 the group reads A=7 OR 010=7, with lfdNr010
    // 7 and lfdNr010A 3 it reads A=3 AND 010=7.
    db::Conditions obj(w.dialect(), a.lfdNr010 == a.lfdNr010A ? db::Conditions::Join::Or : db::Conditions::Join::And);
    // lfdNr010 alone decides whether the object is a condition at all; a lfdNr010A without it adds
    // nothing.
    if (a.lfdNr010 > 0) obj.equals(QStringLiteral("k.LfdNr_VAKO010_A"), a.lfdNr010A).equals(QStringLiteral("k.LfdNr_VAKO010"), a.lfdNr010);
    if (a.lfdNr030 > 0) {
        // material and object classes share their numbers: the marker tells whose entry it is
        db::Conditions klasse(w.dialect());
        klasse.equals(QStringLiteral("k.LfdNr_VAKO030"), a.lfdNr030);
        karteiZuordnung(klasse, QStringLiteral("k.Zuordnung1"), a.zuordnung);
        db::Conditions oder(w.dialect(), db::Conditions::Join::Or);
        oder.add(obj).add(klasse);
        w.add(oder);
    } else {
        w.add(obj);
    }
}

// An order number counts as given unless it is blank or exactly "0" after trimming, since "0"
// stands for an entry without an order.
bool gegeben(const QString& nummer) {
    const QString t = nummer.trimmed();
    return !t.isEmpty() && t != QLatin1String("0");
}
} // namespace

void karteiZuordnung(db::Conditions& w, const QString& spalte, const QString& zuordnung) {
    // entries written before the marker existed belong to the object catalogue
    if (zuordnung.isEmpty()) w.add(QStringLiteral("COALESCE(") + spalte + QStringLiteral(",'')=''"));
    else w.equalsCI(spalte, zuordnung);
}

bool karteiGeschaeftsDb(const QString& dbName) {
    return dbName == QLatin1String("VEREIN_001") || dbName == QLatin1String("VAKO_001") || dbName == QLatin1String("VAKO_999");
}

bool karteiOhneObjektSpalte(const QString& dbName) {
    return dbName == QLatin1String("VAKO_001") || dbName == QLatin1String("Verein_001");
}

// ---- entry list ---------------------------------------------------------------------------------

KarteiSql karteiSql(const core::TDataModule01& dm, const db::Dialect& dialect, const KarteiAbfrage& a, int untergrenze,
                    bool nurListe) {
    // The statement is returned without ORDER BY, and the sort columns go back separately, so the
    // caller has to append them as karteiListe does. With nurListe the wide columns, such as the
    // long text and the picture, stay out of the select.
    QString sql = QStringLiteral("SELECT k.DokDat AS dokdat, k.SA AS sa, k.Text AS text, ");
    if (a.mitSuchname) sql += QStringLiteral("a.SuchName AS suchname, ");
    sql += QStringLiteral(
        "k.VorlageDatum AS vorlagedatum, k.Ticket_1 AS ticket_1, k.Erledigt AS erledigt, k.ErstDat AS erstdat, "
        "k.ErstKenn AS erstkenn, k.LfdNr AS lfdnr, k.LfdNr_VAKO010 AS lfdnr_vako010, k.LfdNr_VAKO005 AS lfdnr_vako005, "
        "k.LfdNr_VAKO010_A AS lfdnr_vako010_a, k.LfdNr_VAKO001 AS lfdnr_vako001");
    if (!nurListe)
        sql += QStringLiteral(
            ", k.LfdNr_VAKO030 AS lfdnr_vako030, k.AtrNr AS atrnr, k.ZText AS ztext, k.ZBild AS zbild, k.Status AS status, "
            "k.LoeKenn AS loekenn, k.ZeitVon AS zeitvon, k.ZeitBis AS zeitbis");
    // The fixed first condition gives the WHERE clause a start, so andText() can append whatever
    // conditions come together below. The outer join keeps entries whose contact number finds no
    // row in VAKO001.
    sql += QStringLiteral(" FROM VAKO011 k LEFT OUTER JOIN VAKO001 a ON (k.LfdNr_VAKO001=a.LfdNr) WHERE (k.LfdNr>0)");
    db::Conditions w(dialect);
    if (a.ticket > 0) w.equals(QStringLiteral("k.Ticket_1"), a.ticket);
    if (a.nurGeloeschte) {
        // In ASCII order digits and letters sort after "/", so a row with such a mark in LoeKenn
        // passes, while NULL and an empty mark do not.
        w.compare(QStringLiteral("k.LoeKenn"), QStringLiteral(">"), QStringLiteral("/"));
    } else {
        w.isNull(QStringLiteral("k.LoeKenn"));
    }
    // The bound is exclusive, and 0 means that no bound applies.
    if (untergrenze > 0) w.compare(QStringLiteral("k.LfdNr"), QStringLiteral(">"), untergrenze);
    if (const QString sa = a.sa.trimmed(); !sa.isEmpty()) {
        if (sa.contains(QLatin1Char('*'))) {
            // Escaping has to come before the star is replaced, otherwise the new percent sign
            // would be escaped too and lose its wildcard meaning. A kind typed as "AN*" searches
            // for "AN%"; without a star the whole kind must match.
            QString muster = db::Dialect::likeEscape(sa);
            muster.replace(QLatin1Char('*'), QLatin1Char('%'));
            w.likeCI(QStringLiteral("k.SA"), muster);
        } else {
            w.equalsCI(QStringLiteral("k.SA"), sa);
        }
    }
    // Entries of kind VERKUEND drop out only when neither a contact nor a due date narrows the
    // list. The COALESCE in that condition keeps entries without a kind, because NULL<>'VERKUEND'
    // is not true in SQL.
    if (a.lfdNr001 > 0) {
        w.equals(QStringLiteral("k.LfdNr_VAKO001"), a.lfdNr001);
    } else if (!a.vorlageBis.isValid()) {
        // A due resubmission is listed whatever its kind, as the main window's marker counts it.
        w.add(QStringLiteral("COALESCE(k.SA,'')<>?"), {QStringLiteral("VERKUEND")});
    }
    if (a.lfdNr005 > 0) w.equals(QStringLiteral("k.LfdNr_VAKO005"), a.lfdNr005);
    if (a.eigene) w.equals(QStringLiteral("k.ErstKenn"), dm.GlNKz);
    objektBedingung(w, a);
    if (gegeben(a.atrNr)) w.equals(QStringLiteral("k.AtrNr"), a.atrNr.trimmed());
    w.days(QStringLiteral("k.DokDat"), a.dokVon, a.dokBis);
    w.days(QStringLiteral("k.VorlageDatum"), a.vorVon, a.vorBis);
    w.days(QStringLiteral("k.Erledigt"), a.erlVon, a.erlBis);
    // A resubmission range given without a done range asks for open entries. Once a done range is
    // given as well, the IS NULL test must stay away, since together with that range it would
    // match no row.
    const bool vorlageOhneErledigt = (a.vorVon.isValid() || a.vorBis.isValid()) && !a.erlVon.isValid() && !a.erlBis.isValid();
    if (a.vorlageBis.isValid()) {
        w.days(QStringLiteral("k.VorlageDatum"), {}, a.vorlageBis);   // the whole due day, as the marker counts
        w.isNull(QStringLiteral("k.Erledigt"));
    } else if (vorlageOhneErledigt || a.nurOffene) {
        w.isNull(QStringLiteral("k.Erledigt"));
    }
    if (const QString t = a.inhalt.trimmed(); !t.isEmpty())
        w.contains(QStringLiteral("k.Text"), t);
    // The binds belong to the conditions in w alone; the fixed part of the text holds no
    // placeholder, so their order matches the question marks.
    return {sql + w.andText(), w.binds(), QStringLiteral("dokdat, lfdnr")};
}

KarteiSql karteiListenSql(core::TDataModule01& dm, const KarteiAbfrage& a, bool nurListe) {
    int untergrenze = 0;
    // The overall view reads only the newest entries so that it opens quickly; a resubmission view lists
    // every due entry.
    if (a.nurNeueste && !a.vorlageBis.isValid()) {
        // The window counts running numbers, not rows: a value of 5200 gives the bound 4200, and
        // anything up to 1000 gives 0, which means no bound. Gaps and the other filters can
        // therefore leave far fewer than 1000 entries in the list.
        const int next = core::GetMaxRecNr(dm.db(), kVAKO011);
        untergrenze = next > 1000 ? next - 1000 : 0;
    }
    return karteiSql(dm, dm.db().dialect(), a, untergrenze, nurListe);
}

db::Rows karteiListe(core::TDataModule01& dm, const KarteiAbfrage& a) {
    // Passing false for nurListe fetches the full column set, including texts, status and times.
    const KarteiSql q = karteiListenSql(dm, a, false);
    return dm.db().select(q.text + QStringLiteral(" ORDER BY ") + q.orderBy, q.binds);
}

KarteiAbfrage standardAbfrage(const KarteiSicht& s) {
    KarteiAbfrage a;
    a.lfdNr001 = s.lfdNr001;
    a.lfdNr010 = s.lfdNr010;
    a.lfdNr010A = s.lfdNr010A;
    a.lfdNr030 = s.lfdNr030;
    a.zuordnung = s.zuordnung;
    // The flag is also set for a resubmission view, yet karteiListenSql ignores it while
    // vorlageBis is valid. It would take effect there only if vorlageBis were cleared from the
    // query.
    a.nurNeueste = s.gesamt || s.vorlageBis.isValid();
    a.eigene = s.eigene;
    a.vorlageBis = s.vorlageBis;
    a.nurOffene = s.nurOffene;
    a.mitSuchname = s.mitSuchname;
    return a;
}

std::optional<QDate> vorlageBisAusVorgabe(const QString& u_vorlage, const QDate& heute) {
    const QString t = u_vorlage.trimmed();
    // Blank and "99" both stand for no resubmission view. Any other whole number is an offset in
    // days from heute: "0" ends the view today, "3" three days ahead, and a negative number in the
    // past.
    if (t.isEmpty() || t == QLatin1String("99")) return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok) return std::nullopt;
    return heute.addDays(n);
}

// ---- entry kinds and colours --------------------------------------------------------------------

QList<EingabeArt> eingabeArten(const db::Rows& rows) {
    // The abbreviation is trimmed because zeilenStil looks up its colour by the trimmed kind; an
    // untrimmed key would miss there.
    QList<EingabeArt> out;
    for (const db::Row& r : rows)
        out.append({r.toInt(QStringLiteral("LfdNr")), r.str(QStringLiteral("Abk")).trimmed(), r.str(QStringLiteral("Bezeichnung")),
                    farbeAusText(r.str(QStringLiteral("SFarbe1")))});
    return out;
}

// Accepts a colour name, a "#" notation or a number in decimal or "$" hex, tried in that order. An
// invalid QColor means that no colour is set, and callers test for it with isValid().
QColor farbeAusText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    static const QHash<QString, QRgb> namen = {
        {"clmaroon", qRgb(128, 0, 0)},   {"clgreen", qRgb(0, 128, 0)},     {"clolive", qRgb(128, 128, 0)},
        {"clnavy", qRgb(0, 0, 128)},     {"clpurple", qRgb(128, 0, 128)},  {"clteal", qRgb(0, 128, 128)},
        {"clgray", qRgb(128, 128, 128)}, {"clsilver", qRgb(192, 192, 192)}, {"clred", qRgb(255, 0, 0)},
        {"cllime", qRgb(0, 255, 0)},     {"clyellow", qRgb(255, 255, 0)},  {"clblue", qRgb(0, 0, 255)},
        {"clfuchsia", qRgb(255, 0, 255)}, {"claqua", qRgb(0, 255, 255)},   {"clwhite", qRgb(255, 255, 255)},
        {"clmoneygreen", qRgb(192, 220, 192)}, {"clskyblue", qRgb(166, 202, 240)}, {"clcream", qRgb(255, 251, 240)},
        {"clmedgray", qRgb(160, 160, 164)}};
    // The keys are lower case, so the lookup lowers the text first and "clRed" finds its entry. A
    // name that is not in the table falls through to the number parser, fails there and yields no
    // colour.
    if (const auto it = namen.constFind(t.toLower()); it != namen.constEnd()) return QColor(*it);
    if (t.startsWith(QLatin1Char('#'))) {
        // Black is treated as no colour here too, in line with the number branch, where the value
        // 0 is refused.
        const QColor c(t);
        return c.isValid() && c != QColor(Qt::black) ? c : QColor();
    }
    bool ok = false;
    const qlonglong v = t.startsWith(QLatin1Char('$')) ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    if (!ok || v <= 0 || v > 0xFFFFFF) return {};   // black and the (negative) system colours: none
    // stored as 0x00BBGGRR
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

ZeilenStil zeilenStil(const db::Row& row, const QHash<QString, QColor>& farben, const QString& dbName, const QDate& heute) {
    ZeilenStil st;
    const QString sa = row.str(QStringLiteral("sa")).trimmed();
    const bool erledigt = !row.isNull(QStringLiteral("erledigt"));
    const QColor f = farben.value(sa);
    // A colour configured for the kind wins over the fixed rules that follow, including the green
    // of a done entry. This branch does not return, so the overdue background can still be added
    // to it; the italics of kind XXX appear only when no colour is configured for it.
    if (f.isValid()) {
        st.text = f;
    } else if (sa == QLatin1String("XXX")) {
        st.text = QColor(151, 151, 204);
        st.kursiv = true;
        return st;
    } else if (erledigt) {
        st.text = QColor(0, 128, 0);
        return st;
    } else if (dbName == QLatin1String("VEREIN_001") || dbName == QLatin1String("VAKO_001")) {
        if (sa.startsWith(QLatin1Char('F'))) st.text = QColor(255, 0, 0);
        else if (sa.startsWith(QLatin1Char('H'))) st.text = QColor(0, 0, 255);
        else if (sa.startsWith(QLatin1Char('W'))) st.text = QColor(128, 0, 128);
    }
    const QDate vorlage = row.date(QStringLiteral("vorlagedatum"));
    // The background starts two days after the resubmission date: on the 10th, an entry due on the
    // 8th is marked and one due on the 9th is not yet. Done entries stay unmarked.
    if (!erledigt && vorlage.isValid() && heute.addDays(-1) > vorlage) st.hintergrund = QColor(255, 240, 255);
    return st;
}

// ---- header -------------------------------------------------------------------------------------

const QString kOhneKunde = QStringLiteral("kein Kunde angewählt");

// The number given decides which branch runs, contact before object before class, and with it how
// the shared VuString fields are read. VuString3, for example, opens the second line for a contact
// but is joined to the first line for an object.
KarteiKopf startKopf(const core::TDM_ITBBasis& p, int u_lfdnr001, int u_lfdnr010, int u_lfdnr030) {
    KarteiKopf k;
    const QString& name = p.VuString2;
    if (u_lfdnr001 > 0) {
        k.caption = QStringLiteral("KK: ") + name + QStringLiteral(", ") + p.VuString9 + QLatin1Char(' ') + p.VuString6;
        k.zeile1 = name;
        if (!p.VuString9.isEmpty() || !p.VuString6.isEmpty())
            k.zeile1 += QStringLiteral(" in ") + p.VuString9 + QLatin1Char(' ') + p.VuString6;
        k.zeile2 = p.VuString3;
        if (!p.VuString4.isEmpty()) k.zeile2 += QStringLiteral(", ") + p.VuString4;
    } else if (u_lfdnr010 > 0) {
        k.zeile1 = name;
        if (!name.isEmpty() && !p.VuString3.isEmpty()) k.zeile1 += QStringLiteral(", ") + p.VuString3;
        k.caption = k.zeile1;
        k.zeile2 = p.VuString4;
    } else if (u_lfdnr030 > 0) {
        k.caption = QStringLiteral("KK: ") + name;
        k.zeile1 = name;
        k.zeile2 = p.VuString3;
    }
    // a card opened without anybody says so instead of showing the bare separators
    if (u_lfdnr001 > 0 ? name.isEmpty() && p.VuString9.isEmpty() && p.VuString6.isEmpty() : k.caption.isEmpty() && k.zeile1.isEmpty()) {
        // A contact's caption already holds the prefix and separators when all its fields are
        // empty, so for a contact the three source fields are tested instead of the finished
        // strings. When none of the numbers is above 0, no branch has run, both strings are still
        // empty and the card ends up here as well.
        k.caption = QStringLiteral("KK: ") + kOhneKunde;
        k.zeile1 = kOhneKunde;
        k.zeile2.clear();
    }
    return k;
}

KontaktStatus kontaktStatus(const db::Row& kontakt, const QDate& heute) {
    KontaktStatus st;
    QDate bis = kontakt.date(QStringLiteral("GueltBis"));
    // A missing end date counts as unlimited, expressed as a far date so that the comparisons
    // below need no special case.
    if (!bis.isValid()) bis = QDate(2099, 12, 31);
    const QString status = kontakt.str(QStringLiteral("Status")).trimmed();
    const bool gesperrt = status == QLatin1String("L") || status == QLatin1String("S");
    // The last valid day still counts as valid. Status X only changes the colour of a contact that
    // is otherwise in order; an expired one turns red instead.
    if (heute <= bis && !gesperrt) {
        if (status == QLatin1String("X")) st.farbe = QColor(128, 0, 128);
        return st;
    }
    st.farbe = QColor(255, 0, 0);
    // Expiry and lock are independent, so both flags and both suffixes can be set, the date first
    // and the lock text after it.
    if (heute > bis) {
        st.achtung = true;
        st.anhang += QStringLiteral(" (") + platform::dateText(bis) + QLatin1Char(')');
    }
    if (gesperrt) {
        st.stop = true;
        st.anhang += status == QLatin1String("L") ? s(" (->GELÖSCHT<-)") : s(" (->GESPERRT<-)");
    }
    return st;
}

// An empty result tells the caller to keep the header it has; it covers a number below 1, a failed
// read and a number that finds no row.
std::optional<KarteiKopf> kontaktKopf(core::TDataModule01& dm, int lfdNr001) {
    if (lfdNr001 < 1) return std::nullopt;
    db::Rows rows;
    try {
        rows = dm.db().select(QStringLiteral("SELECT SuchName, Ort, Name1, Name2, Telefon, Mobil FROM VAKO001 WHERE (LfdNr=?)"),
                              {lfdNr001});
    } catch (const db::DbError&) {
        return std::nullopt;   // the header stays as it was
    }
    if (rows.size() != 1) return std::nullopt;
    const db::Row& r = rows.first();
    KarteiKopf k;
    const QString such = r.str(QStringLiteral("SuchName")), ort = r.str(QStringLiteral("Ort"));
    k.zeile1 = QStringLiteral("Kontakt: ") + such;
    // The place is left out when it only repeats the search name.
    if (ort != such) k.zeile1 += QStringLiteral("   in ") + ort;
    k.zeile2 = r.str(QStringLiteral("Name1"));
    // Appends a field with its lead text only when it holds more than blanks, so no empty label
    // appears. With Name2 and Mobil empty and a phone number of 123, the second line is Name1
    // followed by ", Tel: 123".
    auto anhang = [&](const QString& vor, const QString& feld) {
        const QString v = r.str(feld);
        if (!v.trimmed().isEmpty()) k.zeile2 += vor + v;
    };
    anhang(QStringLiteral(", "), QStringLiteral("Name2"));
    anhang(QStringLiteral(", Tel: "), QStringLiteral("Telefon"));
    anhang(QStringLiteral(", Mobil: "), QStringLiteral("Mobil"));
    return k;
}

std::optional<QString> objektKopf(core::TDataModule01& dm, int platz, int objekt) {
    if (platz < 1 && objekt < 1) return std::nullopt;
    // A failed read and a missing row both come back empty, so a problem with the place does not
    // prevent the object from being read.
    auto lies = [&dm](int nr) -> std::optional<db::Row> {
        try {
            const db::Rows rows =
                dm.db().select(QStringLiteral("SELECT ObjektBezeichnung, ObjektStandort FROM VAKO010 WHERE (LfdNr=?)"), {nr});
            if (rows.size() == 1) return rows.first();
        } catch (const db::DbError&) {
        }
        return std::nullopt;
    };
    std::optional<QString> zeile;
    QString platzName, objektName;
    // The place can supply a line of its own through its location, but that line is only a
    // fallback: an object with a name overwrites it below.
    if (platz > 0) {
        if (const auto r = lies(platz)) {
            platzName = r->str(QStringLiteral("ObjektBezeichnung"));
            if (const QString st = r->str(QStringLiteral("ObjektStandort")); !st.trimmed().isEmpty())
                zeile = QStringLiteral("Standort: ") + st;
        }
    }
    if (objekt > 0) {
        if (const auto r = lies(objekt)) objektName = r->str(QStringLiteral("ObjektBezeichnung"));
    }
    if (!objektName.isEmpty()) {
        QString z = QStringLiteral("Objekt: \"") + objektName + QLatin1Char('"');
        // The place is named only when it differs from the object, which also covers the case
        // where both numbers point to the same row. Object Pumpe at place Halle 2 gives Objekt:
        // "Pumpe", Platz: "Halle 2".
        if (!platzName.isEmpty() && platzName != objektName) z += QStringLiteral(", Platz: \"") + platzName + QLatin1Char('"');
        zeile = z;
    }
    return zeile;
}

// ---- entries ------------------------------------------------------------------------------------

KKPruefung pruefeEingabe(const KKEingabe& e) {
    const QString vor = QStringLiteral("Fehlende oder falsche Eingabe:\r\n\r\n");
    // only what a new entry holds or the user changed is judged: an entry stored without a date, kind or
    // text saves again while he leaves that field as it showed
    const bool datumGelassen = !e.gelesen.leer() && e.gelesen.werte.date(QStringLiteral("DokDat")) == e.dokDat;
    // wieBeimLesen lists the columns the form reports as untouched; they are compared without
    // regard to case.
    const auto gelassen = [&](const char* spalte) { return e.wieBeimLesen.contains(QLatin1String(spalte), Qt::CaseInsensitive); };
    // The checks stop at the first fault in the order date, kind, text. Two invalid dates compare
    // equal, so an entry stored without a date passes while the field stays empty; a new entry has
    // nothing read and is judged in full.
    if (!datumGelassen && !e.dokDat.isValid()) return {KKFeld::Datum, vor + QStringLiteral("Die Angabe eine DATUMS ist zwingend erforderlich!")};
    if (!gelassen("SA") && e.sa.trimmed().isEmpty()) return {KKFeld::Art, vor + QStringLiteral("Die Angabe einer EINGABEART ist zwingend erforderlich!")};
    if (!gelassen("Text") && e.text.trimmed().isEmpty()) return {KKFeld::Text, vor + QStringLiteral("Die Angabe eines Textes ist zwingend erforderlich!")};
    return {};
}

namespace {
// Takes a date-time value as it is and parses anything else as ISO text, for which the blank
// between day and time must become a "T". Unreadable text gives an invalid date-time.
QDateTime zeitpunkt(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    return QDateTime::fromString(v.toString().trimmed().replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
}

// What the card shows of an opened entry alike for several stored values (a date-time as its day, a time
// as "hh:mm" of the entry's day, NULL as 0, the title as its order): a field the user left so goes as read,
// so what another workstation wrote meanwhile (a closed ticket, a removed resubmission, a released link)
// stays.
void wieGezeigt(core::Record& rec, const KKEingabe& e) {
    // Expects rec to hold the new values already, since it reads them back and swaps in the stored
    // value wherever the form still shows what was read. It belongs to the update path; a new
    // entry has nothing to compare with.
    const core::GelesenerSatz& g = e.gelesen;
    rec.set(QStringLiteral("DokDat"), core::tagWieGelesen(g, QStringLiteral("DokDat"), e.dokDat, false));
    rec.set(QStringLiteral("VorlageDatum"), core::tagWieGelesen(g, QStringLiteral("VorlageDatum"), e.vorlage));
    // the done date shows as its day: left so it keeps its time (a closed ticket's), another day starts at 00:00
    rec.set(QStringLiteral("Erledigt"), core::wieGezeigt(g, QStringLiteral("Erledigt"), platform::dateText(e.erledigtGespeichert.date()),
                                                         platform::dateText(e.erledigt), [&] {
                                                             return e.erledigt.isValid() ? QVariant(QDateTime(e.erledigt, QTime(0, 0))) : nullDateTime();
                                                         }));
    QStringList zahlen{QStringLiteral("LfdNr_VAKO001"), QStringLiteral("LfdNr_VAKO005"), QStringLiteral("LfdNr_VAKO010"),
                       QStringLiteral("LfdNr_VAKO010_A"), QStringLiteral("LfdNr_VAKO061")};
    // A newly drawn ticket number has to be written in any case, so it is kept out of the
    // comparison.
    if (!e.ticketNeu) zahlen << QStringLiteral("Ticket_1");
    for (const QString& f : zahlen) {
        const QVariant neu = rec.value(f);
        // a ticket below 1 shows as none
        const bool ticket = f == QLatin1String("Ticket_1");
        // A stored NULL reads as 0 and equals a new 0, so the NULL stays instead of turning into
        // 0. A stored 7 against a new 0 differs and is written.
        rec.set(f, core::wieGelesen(g, f, neu, [&](const QVariant& alt) { return (ticket ? std::max(alt.toInt(), 0) : alt.toInt()) == neu.toInt(); }));
    }
    // The time columns hold full date-times on the entry's day. When the day changes they must be
    // rewritten even if the typed "hh:mm" is the same, or they would keep pointing to the old day.
    const bool tagGleich = g.werte.date(QStringLiteral("DokDat")) == e.dokDat;
    // The lambdas in the loop clear this flag as soon as one time differs, and ZeitAngabe reads it
    // afterwards, so the loop has to stay before that line.
    bool zeitenGelassen = true;
    for (const auto& [f, getippt] : {std::pair{QStringLiteral("ZeitVon"), e.zeitVon}, std::pair{QStringLiteral("ZeitBis"), e.zeitBis}})
        rec.set(f, core::wieGelesen(g, f, rec.value(f), [&](const QVariant& alt) {
                    const QString gezeigt = alt.isNull() ? QString() : zeitpunkt(alt).time().toString(QStringLiteral("hh:mm"));
                    const bool gelassen = tagGleich && gezeigt == getippt.trimmed();
                    zeitenGelassen = zeitenGelassen && gelassen;
                    return gelassen;
                }));
    // the flag follows the times: while both are left as read, it stays as stored (NULL or 2 included)
    const QVariant zeitAngabe = core::hakenWieGelesen(g, QStringLiteral("ZeitAngabe"), rec.value(QStringLiteral("ZeitAngabe")).toInt() == 1);
    rec.set(QStringLiteral("ZeitAngabe"), core::wieGelesen(g, QStringLiteral("ZeitAngabe"), zeitAngabe, [&](const QVariant&) { return zeitenGelassen; }));
    // the title follows the order field: while that shows what it showed at read, the title stays as stored
    rec.set(QStringLiteral("TreeTitle"), core::wieGezeigt(g, QStringLiteral("TreeTitle"), g.werte.str(QStringLiteral("AtrNr")), e.atrNr,
                                                          [&] { return rec.value(QStringLiteral("TreeTitle")); }));
}
} // namespace

// Checks the input, fills one record for both cases and then updates or inserts it within a
// transaction, depending on whether lfdNr is above 0. The returned ticket is the number actually
// stored and may differ from the proposed one, so the caller should compare the two.
KKErgebnis speichereEintrag(core::TDataModule01& dm, const KKEingabe& e, const QDateTime& jetzt) {
    KKErgebnis erg;
    if (const KKPruefung p = pruefeEingabe(e); p.feld != KKFeld::Keins) {
        const char* spalte = p.feld == KKFeld::Datum ? "DokDat" : p.feld == KKFeld::Art ? "SA" : "Text";
        // Only the WriteResult part of the result is assigned, which leaves the ticket member of
        // erg alone; the column name tells the caller which field was refused.
        static_cast<core::WriteResult&>(erg) = core::WriteResult::refused(p.meldung, QLatin1String(spalte));
        return erg;
    }
    const QTime von = zeit(e.zeitVon), bis = zeit(e.zeitBis);
    // A done date with a time of day (a closed ticket) is kept as stored while its day is unchanged.
    QVariant erledigt = nullDateTime();
    if (e.erledigt.isValid())
        erledigt = e.erledigtGespeichert.isValid() && e.erledigtGespeichert.date() == e.erledigt ? e.erledigtGespeichert
                                                                                                   : QDateTime(e.erledigt, QTime(0, 0));
    // Texts are cut to fixed lengths, and the order number goes in twice, up to 32 characters as
    // title and up to 20 as AtrNr. A missing or unreadable time is stored as jetzt, so ZeitAngabe
    // is what tells whether a time was typed. With "08:30" and an empty end, ZeitVon is 08:30 on
    // the entry's day, ZeitBis is jetzt and ZeitAngabe is 1.
    core::Record rec{
        {QStringLiteral("DokDat"), e.dokDat},
        {QStringLiteral("SA"), core::ersteZeichen(e.sa, 20)},
        {QStringLiteral("Text"), core::ersteZeichen(e.text, 120)},
        {QStringLiteral("TreeTitle"), core::ersteZeichen(e.atrNr, 32)},
        {QStringLiteral("AtrNr"), core::ersteZeichen(e.atrNr, 20)},
        {QStringLiteral("PersNr"), core::ersteZeichen(e.persNr, 20)},
        {QStringLiteral("LfdNr_VAKO001"), e.lfdNr001},
        {QStringLiteral("LfdNr_VAKO005"), e.lfdNr005},
        {QStringLiteral("LfdNr_VAKO010"), e.lfdNr010},
        {QStringLiteral("LfdNr_VAKO010_A"), e.lfdNr010A},
        {QStringLiteral("LfdNr_VAKO061"), e.lfdNr061},
        {QStringLiteral("VorlageDatum"), e.vorlage.isValid() ? QVariant(QDateTime(e.vorlage, QTime(0, 0))) : nullDateTime()},
        {QStringLiteral("Erledigt"), erledigt},
        {QStringLiteral("Ticket_1"), e.ticket > 0 ? QVariant(e.ticket) : nullInt()},
        {QStringLiteral("ZeitVon"), von.isValid() ? QDateTime(e.dokDat, von) : jetzt},
        {QStringLiteral("ZeitBis"), bis.isValid() ? QDateTime(e.dokDat, bis) : jetzt},
        {QStringLiteral("ZeitAngabe"), von.isValid() || bis.isValid() ? 1 : 0},
    };
    // Every return inside the lambda before t.commit() leaves the transaction uncommitted, so a
    // refused update or a vanished class ends without a commit.
    static_cast<core::WriteResult&>(erg) = core::guardWrite([&] {
        db::Connection& c = dm.db();
        db::Transaction t(c);
        int lfdNr = e.lfdNr;
        erg.ticket = e.ticket;
        if (e.ticketNeu && e.ticket > 0) {
            // The number shown in the form was only peeked at and not reserved. The real one is
            // drawn here inside the transaction: if 41 was proposed and taken elsewhere meanwhile,
            // the entry may be saved with 42, which ticketVergebenHinweis then explains.
            erg.ticket = int(core::nextNumber(c, core::series::ticket));
            rec.set(QStringLiteral("Ticket_1"), erg.ticket);
        }
        if (lfdNr > 0) {
            rec.set(QStringLiteral("AendKenn"), core::ersteZeichen(dm.GlNKz, 16));
            rec.set(QStringLiteral("AendDat"), jetzt);
            rec.set(QStringLiteral("LfdNr"), lfdNr);
            // Without a read copy there is nothing to compare, so every column in rec is written
            // as it stands.
            if (e.gelesen.leer()) {
                core::updateRecord(c, kVAKO011, rec, QStringLiteral("LfdNr"));
            } else {
                // The order matters: first the fields that still look as read get their stored
                // values back, then the columns listed as untouched, and only then is the record
                // compared with what was read and written. The copy in satz keeps the caller's
                // read state unchanged.
                wieGezeigt(rec, e);
                core::wieGelesenLassen(rec, e.gelesen, e.wieBeimLesen);
                core::GelesenerSatz satz = e.gelesen;
                if (const core::WriteResult w = core::updateGelesen(c, kVAKO011, rec, satz); !w.ok()) return w;
            }
        } else {
            // An entry written in the card of a class belongs to that class, so the class card lists it; it is
            // written under the class's lock, so a class deleted meanwhile leaves no number for the next one.
            const int klasse = e.lfdNr010 > 0 ? 0 : e.lfdNr030;
            // An entry with an object belongs to that object, so klasse is 0 and no lock is taken:
            // object 5 with class 9 stores class 0, while class 9 alone stores 9. The lock must
            // come before the insert and in the same transaction to cover it.
            if (klasse > 0 && !core::katalogKlasseSperren(c, klasse, e.zuordnung)) return core::WriteResult::failed(kKlasseFehlt);
            // Class, marker, billing flag and creator enter the record only on insert. An update
            // does not put them in, so changes to these input fields have no effect on an existing
            // entry.
            rec.set(QStringLiteral("LfdNr_VAKO030"), klasse);
            rec.set(QStringLiteral("Zuordnung1"), klasse <= 0 ? QString() : core::ersteZeichen(e.zuordnung, 50));
            rec.set(QStringLiteral("FaktPos"), 0);
            rec.set(QStringLiteral("ErstKenn"), core::ersteZeichen(dm.GlNKz, 16));
            rec.set(QStringLiteral("ErstDat"), jetzt);
            lfdNr = core::insertWithNextLfdNr(c, kVAKO011, rec);
        }
        core::halt("kartei.geschrieben");
        t.commit();
        // Set after the commit, so a failed save does not report the data as changed.
        dm.GlModify = true;
        return core::WriteResult::saved(lfdNr);
    });
    // A number drawn inside the failed write was not saved with the entry, so the result goes back
    // to the number the form proposed.
    if (!erg.ok()) erg.ticket = e.ticket;
    return erg;
}

std::optional<KKGelesen> leseEintrag(core::TDataModule01& dm, int lfdNr) {
    // The whole row is read because it becomes the comparison basis for the next save. There is no
    // filter on LoeKenn, so deleted entries open as well, and unlike the header functions this one
    // lets a database error through to the caller.
    const auto r = dm.db().first(QStringLiteral("SELECT * FROM VAKO011 WHERE (LfdNr=?)"), {lfdNr});
    if (!r) return std::nullopt;
    KKGelesen g;
    KKEingabe& e = g.eingabe;
    e.lfdNr = lfdNr;
    e.dokDat = r->date(QStringLiteral("DokDat"));
    e.sa = r->str(QStringLiteral("SA"));
    e.text = r->str(QStringLiteral("Text"));
    e.atrNr = r->str(QStringLiteral("AtrNr"));
    e.persNr = r->str(QStringLiteral("PersNr"));
    e.vorlage = r->date(QStringLiteral("VorlageDatum"));
    // The full date-time is kept beside the day shown in the form, so speichereEintrag can put the
    // time of day back while the day is unchanged.
    e.erledigtGespeichert = r->dateTime(QStringLiteral("Erledigt"));
    e.erledigt = e.erledigtGespeichert.date();
    e.ticket = r->toInt(QStringLiteral("Ticket_1"));
    // A NULL time stays an empty text, just as wieGezeigt renders it when it decides whether the
    // field was left alone.
    if (!r->isNull(QStringLiteral("ZeitVon"))) e.zeitVon = r->dateTime(QStringLiteral("ZeitVon")).time().toString(QStringLiteral("hh:mm"));
    if (!r->isNull(QStringLiteral("ZeitBis"))) e.zeitBis = r->dateTime(QStringLiteral("ZeitBis")).time().toString(QStringLiteral("hh:mm"));
    e.lfdNr001 = r->toInt(QStringLiteral("LfdNr_VAKO001"));
    e.lfdNr005 = r->toInt(QStringLiteral("LfdNr_VAKO005"));
    e.lfdNr010 = r->toInt(QStringLiteral("LfdNr_VAKO010"));
    e.lfdNr010A = r->toInt(QStringLiteral("LfdNr_VAKO010_A"));
    e.lfdNr030 = r->toInt(QStringLiteral("LfdNr_VAKO030"));
    e.zuordnung = r->str(QStringLiteral("Zuordnung1"));
    e.lfdNr061 = r->toInt(QStringLiteral("LfdNr_VAKO061"));
    e.faktPos = r->toInt(QStringLiteral("FaktPos")) != 0;
    // The second part names the entry by day and kind for messages about this record.
    e.gelesen = {core::Record::fromRow(*r), QStringLiteral("Der Karteikarten-Eintrag vom %1 (%2)").arg(platform::dateText(e.dokDat), e.sa.trimmed())};
    g.angebot = e.sa.trimmed() == QLatin1String("ANGEBOT");
    return g;
}

// guardWrite turns a failure into the returned result; the modified flag is set only when
// softDelete came back without an exception.
core::WriteResult loescheEintrag(core::TDataModule01& dm, int lfdNr, const QDateTime& jetzt) {
    return core::guardWrite([&] {
        core::softDelete(dm, kVAKO011, lfdNr, jetzt);
        dm.GlModify = true;
        return core::WriteResult::saved(lfdNr);
    });
}

QString loeschFrage(const QString& sa, const QDate& dokDat, const QString& text) {
    // Just the first 20 characters of the text are quoted, and the dots follow even when the text
    // is shorter.
    const QString kurz = core::ersteZeichen(text, 20);
    return QStringLiteral("Verarbeitungs-Frage:\r\n\r\n") + QStringLiteral("Soll der selektierte Karteikartensatz \r\n") + sa +
           QStringLiteral(" vom ") + platform::dateText(dokDat) + QStringLiteral("\r\n") + QLatin1Char('"') +
           kurz + QStringLiteral(" ...\"") + QStringLiteral("\r\n") + s("wirklich GELÖSCHT werden?") + QStringLiteral("\r\n") +
           QStringLiteral("Wenn Sie sich NICHT sicher sind, klicken Sie auf \"NEIN\"");
}

// Clears the one column directly, without comparing it to a read state or stamping AendKenn and
// AendDat. A database error is swallowed, so the caller cannot tell whether the date is gone.
void vorlageEntfernen(core::TDataModule01& dm, int lfdNr) {
    try {
        dm.db().execute(QStringLiteral("UPDATE VAKO011 SET VorlageDatum=NULL WHERE (LfdNr=?)"), {lfdNr});
    } catch (const db::DbError&) {
    }
}

// Counts distinct pairs of contact and title rather than rows: an order with twelve rows for one
// contact counts as 1. Without a contact number the same title under two contacts counts as 2.
// Database errors reach the caller.
int auftragPruefen(core::TDataModule01& dm, int lfdNr001, const QString& atrNr) {
    db::Conditions w(dm.db().dialect());
    w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
    if (lfdNr001 > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), lfdNr001);
    w.equals(QStringLiteral("TreeTitle"), atrNr.trimmed());
    return dm.db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT LfdNr_VAKO001, TreeTitle FROM VAKO061") + w.where() +
                    QStringLiteral(") t"),
                w.binds())
        .toInt();
}

const QString kOhneAuftragsbezug = QStringLiteral("--> OHNE Auftragsbezug!");
const QString kNichtAuftragsbezogen = QStringLiteral("> nicht auftragsbezogen <");
const QString kAuftragFehlt = QStringLiteral(
    "Eingabe-Fehler:\r\n\r\nBei Auftragsbezogenen Eingaben ist die Auftragsnummer anzugeben,\r\nAnsonsten ist eine \"0\" einzutragen!");

QString auftragFuerAtrVw(const QString& eingabeAtr, const QString& faktAtr) {
    // The entry's own number comes first and the billing number is the substitute; blanks and "0"
    // are skipped. "0" and "4711" give "4711", and two unusable values give an empty string.
    for (const QString& atr : {eingabeAtr.trimmed(), faktAtr.trimmed()})
        if (!atr.isEmpty() && atr != QLatin1String("0")) return atr;
    return {};
}

bool auftragAkzeptiert(core::TDataModule01& dm, int lfdNr001, const QString& atrNr) {
    const QString t = atrNr.trimmed();
    // "0" is the explicit statement that no order applies and passes without a query, whereas an
    // empty field is refused so that the user has to decide.
    if (t == QLatin1String("0")) return true;
    if (t.isEmpty()) return false;
    try {
        return auftragPruefen(dm, lfdNr001, t) > 0;
    } catch (const db::DbError&) {
        // An order that cannot be looked up counts as not accepted.
        return false;
    }
}

bool angebotZeigen(const core::TDataModule01& dm, const QString& text) {
    // The text of the entry has to begin with the file name, which ends at the first blank. Its
    // second and third characters select the year folder: "A24017.pdf per Post" leads to file
    // A24017.pdf in ReAus\2024.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString datei = blank < 0 ? text : text.left(blank);
    return core::zeigeImOrdner(platform::OffenerOrdner::oeffnen(dm.paths.sRechDir, QStringLiteral("ReAus\\20") + text.mid(1, 2)), datei,
                               QStringLiteral("dem Text des Eintrags"),
                               QStringLiteral("HINWEIS:\r\n\r\nDie gewünschte Datei: \"%1\"\r\nwurde nicht gefunden!"));
}

// ---- tickets ------------------------------------------------------------------------------------

int neueTicketNummer(core::TDataModule01& dm) { return int(core::peekHighestNumber(dm.db(), core::series::ticket)) + 1; }

db::Rows ticketUebersicht(core::TDataModule01& dm, int lfdNr001, int ticket, bool nurOffene) {
    // Uses the same query definition as the ticket grid, turned into plain SQL here because the
    // rows are fetched in one go.
    const core::GridQuery q = ticketAbfrage(dm, lfdNr001, ticket, nurOffene);
    return dm.db().select(core::gridSql(q), q.binds);
}

TicketErgebnis ticketSchliessen(core::TDataModule01& dm, int lfdNr001, int ticket, const QDateTime& jetzt) {
    TicketErgebnis r;
    static_cast<core::WriteResult&>(r) = core::guardWrite([&] {
        // Only entries still open are touched, so those already done keep their earlier date, and
        // the contact number limits the update to that contact's share of the ticket. The value
        // written carries a time of day, which is why saving such an entry later takes care to
        // preserve it.
        r.geschlossen = dm.db().execute(
            QStringLiteral("UPDATE VAKO011 SET Erledigt=? WHERE (LfdNr_VAKO001=?) AND (Ticket_1=?) AND (Erledigt IS NULL)"),
            {jetzt, lfdNr001, ticket});
        return core::WriteResult::saved();
    });
    return r;
}

QString ticketVergebenHinweis(int vorgeschlagen, int gespeichert) {
    return QStringLiteral("Hinweis:\r\n\r\nDie Ticket-Nummer %1 wurde inzwischen an einem anderen Arbeitsplatz vergeben.\r\n"
                          "Der Eintrag wurde mit der Ticket-Nummer %2 gespeichert.")
        .arg(vorgeschlagen)
        .arg(gespeichert);
}

QString ticketSchliessenFrage(int ticket) {
    return QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSollen alle Einträge mit der Ticket-Nummer ") + QString::number(ticket) +
           QStringLiteral(" auf \"ERLEDIGT\" gesetzt werden?");
}

// ---- pick lists ---------------------------------------------------------------------------------

const db::Rows& KarteiPicklisten::liste(PickListe l, int lfdNr001) {
    // Only the order list depends on the contact, and only while GlMandSys is not 0. Otherwise
    // every contact shares the copy stored under key 0, and the remaining lists are keyed by their
    // enum value in a separate hash.
    const bool proKontakt = l == PickListe::Auftraege;
    const int key = proKontakt && dm_.GlMandSys != 0 ? lfdNr001 : 0;
    QHash<int, db::Rows>& ablage = proKontakt ? auftraege_ : cache_;
    const int schluessel = proKontakt ? key : int(l);
    // The reference points into the hash. A later load or invalidate can move or remove the rows,
    // so callers should not hold it across another call that may change the cache.
    if (const auto it = ablage.constFind(schluessel); it != ablage.constEnd()) return *it;
    const core::GridQuery q = pickAbfrage(dm_, l, lfdNr001);
    ++loads_;
    // The select runs before the slot is created, so when it throws, no empty list is left in the
    // cache and the next call tries again.
    return ablage[schluessel] = dm_.db().select(core::gridSql(q), q.binds);
}

// For the orders the copies of all contacts go at once. The kinds also exist in decoded form in
// arten_, which has to be reset together with the raw rows or the old colours would live on.
void KarteiPicklisten::invalidate(PickListe l) {
    if (l == PickListe::Auftraege) auftraege_.clear();
    cache_.remove(int(l));
    if (l == PickListe::Arten) arten_.reset();
}

const QList<EingabeArt>& KarteiPicklisten::arten() {
    // The kinds are decoded once and kept until invalidate drops them; the returned reference is
    // valid for just as long.
    if (!arten_) arten_ = eingabeArten(liste(PickListe::Arten));
    return *arten_;
}

// Collects the rows containing the typed text, ignoring case, so an empty text returns the whole
// list.
Treffer suche(const db::Rows& liste, const QString& spalte, const QString& getippt) {
    Treffer t;
    const QString g = getippt.trimmed();
    for (const db::Row& r : liste)
        if (r.str(spalte).contains(g, Qt::CaseInsensitive)) t.rows.append(r);
    // An exact hit needs a single row whose trimmed value equals the text, this time including
    // case. "120" against 12 and 120 is exact, while "12" finds both rows and leaves genau empty.
    if (t.rows.size() == 1 && t.rows.first().str(spalte).trimmed() == g) t.genau = t.rows.first();
    return t;
}

std::optional<MaTreffer> maSuchen(KarteiPicklisten& listen, const QString& getippt) {
    const QString t = getippt.trimmed();
    // These inputs are answered without reading the staff list. The number is the typed value, so
    // "000" and "0" give 0 and "999" gives 999.
    if (t == QLatin1String("000") || t == QLatin1String("0") || t == QLatin1String("999"))
        return MaTreffer{QStringLiteral("Super User"), t.toInt()};
    const db::Rows& personal = listen.liste(PickListe::Personal);
    auto treffer = [](const db::Row& r) {
        return MaTreffer{r.str(QStringLiteral("Name1")) + QStringLiteral(", ") + r.str(QStringLiteral("Name2")),
                         r.toInt(QStringLiteral("LfdNr"))};
    };
    // The personnel number is tried first; only without an exact hit is the text read as a running
    // number. That order decides when a number fits one person's PersonalNr and another's LfdNr.
    if (const Treffer tr = suche(personal, QStringLiteral("PersonalNr"), t); tr.genau) return treffer(*tr.genau);
    bool zahl = false;
    const int lfdNr = t.toInt(&zahl);
    if (zahl && lfdNr > 0)
        for (const db::Row& r : personal)
            if (r.toInt(QStringLiteral("LfdNr")) == lfdNr) return treffer(r);
    return std::nullopt;
}

std::optional<QString> maPruefung(KarteiPicklisten& listen, const QString& getippt) {
    if (const auto m = maSuchen(listen, getippt)) return m->name;
    return std::nullopt;
}

QString maPersNr(KarteiPicklisten& listen, int lfdNr005) {
    // The reverse of maSuchen: it turns the running number into the personnel number shown in the
    // field. If the person has none, is not in the list or the list cannot be read, the running
    // number itself is returned, which maSuchen can still resolve in its second step.
    if (lfdNr005 <= 0) return {};
    try {
        for (const db::Row& r : listen.liste(PickListe::Personal))
            if (r.toInt(QStringLiteral("LfdNr")) == lfdNr005 && !r.str(QStringLiteral("PersonalNr")).trimmed().isEmpty())
                return r.str(QStringLiteral("PersonalNr")).trimmed();
    } catch (const db::DbError&) {
    }
    return QString::number(lfdNr005);
}

// ---- notes --------------------------------------------------------------------------------------

QString notizDateiName(int lfdNr001, int lfdNr005, int lfdNr010) {
    // The number is padded with zeros to six digits and longer ones are not cut, so contact 42
    // gets BES000042.rtf. The first number that is set wins, in the order contact, staff member,
    // object.
    auto name = [](const char* prefix, int nr) {
        return QLatin1String(prefix) + QStringLiteral("%1.rtf").arg(nr, 6, 10, QLatin1Char('0'));
    };
    if (lfdNr001 >= 1) return name("BES", lfdNr001);
    if (lfdNr005 >= 1) return name("BESMA", lfdNr005);
    if (lfdNr010 > 0) return name("BESOB", lfdNr010);
    return QStringLiteral("NOTIZ.rtf");
}

QString notizDateiBereitstellen(const QString& datenOrdner, int lfdNr001, int lfdNr005, int lfdNr010, QString* fehler) {
    // the editor writes the file: never beside the program, never through a link out of the data folder
    const QString name = notizDateiName(lfdNr001, lfdNr005, lfdNr010);
    const platform::DateiImOrdner d = platform::dateiImOrdner(datenOrdner, QStringLiteral("notizen/") + name, true);
    if (!d.ok()) {
        // An empty return value signals the failure; the reason is passed on only if the caller
        // supplied a string for it.
        if (fehler) *fehler = d.fehler;
        return {};
    }
    if (lfdNr001 < 1 && (lfdNr005 >= 1 || lfdNr010 > 0)) {
        // notes written before staff members and objects had names of their own: copied within the notes
        // folder as opened, neither read nor written through a link
        const platform::OffenerOrdner& notizen = *d.offen;
        QFile alt;
        QByteArray notiz;
        // The older name used the plain contact pattern with the staff or object number: for staff
        // member 42 the source is BES000042.rtf and the target BESMA000042.rtf.
        const QString altName = notizDateiName(lfdNr005 >= 1 ? lfdNr005 : lfdNr010, 0, 0);
        // The copy happens only while the new file is missing, so a note already kept under the
        // new name is not overwritten. The old file must open and be read in full within the size
        // limit; otherwise nothing is copied and the path is returned all the same. The old file
        // stays where it is.
        if (notizen.art(name) == platform::OffenerOrdner::Art::Fehlt && notizen.lesen(altName, alt) &&
            platform::ganzLesen(alt, report::kGroessteNotiz, notizen.pfad(altName), notiz))
            notizen.schreiben(name, notiz);
    }
    return d.pfad;
}

} // namespace contacts
