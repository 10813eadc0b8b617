#include "accounting/RechDokument.h"

#include <QStringBuilder>

#include "accounting/BuchPar.h"
#include "core/DataModule.h"
#include "core/Eingabe.h"
#include "core/Feldlaenge.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/RowUpdate.h"
#include "core/a_VAKO_Lookups.h"
#include "db/Conditions.h"
#include "platform/PathMapping.h"
#include "report/Format.h"

#include <QDateTime>
#include <QFileInfo>

namespace accounting {

using platform::Decimal;

const QString kNummerPlatzhalter = QStringLiteral("{belegnr}");
const QString kFirmaNichtLesbar =
    QStringLiteral("Firmen-Stammdaten-Fehler\r\n\r\nDie erforderlichen Firmen-Stammdaten können nicht gelesen werden <Re_013_001>!");
const QString kKundeNichtLesbar =
    QStringLiteral("Kunden-Stammdaten-Fehler\r\n\r\nDie erforderlichen Kunden-Stammdaten können nicht gelesen werden <Re_002>!");

QString betragText(const Decimal& d) {
    // toGerman groups thousands; the document prints none
    return d.rounded(2).toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

QString zahlText(const Decimal& d) {
    QString s = d.toString();
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

int zahlungsFrist(int zkond) {
    switch (zkond) {
    case 1: return 14;
    case 3: return 10;
    case 4: return 14;
    default: return 30;
    }
}

QString zahlungsBedingung(int zkond) {
    switch (zkond) {
    case 1: return QStringLiteral("Zahlungsbedingungen: 14 Tage netto, ohne Abzug");
    case 3: return QStringLiteral("Zahlungsbedingungen: 10 Tage, 2% Sconto");
    case 4: return QStringLiteral("Abbuchung, lt Vereinbarung");
    case 5: return QStringLiteral("Abbuchung, abzgl. 2% Sconto lt. Vereinbarung");
    default: return QStringLiteral("Zahlungsbedingungen: 30 Tage netto, ohne Abzug");
    }
}

std::optional<Skonto> RechDokument::skonto() const {
    // keys 3 and 5 grant 2 % for payment within the terms; a credit note is paid out, not paid
    if ((zkond != 3 && zkond != 5) || summen.brutto <= Decimal(0, 2) || angebot()) return std::nullopt;
    Skonto s;
    s.prozent = Decimal::fromInt(2);
    s.betrag = (summen.brutto * s.prozent).divided(Decimal::fromInt(100), 2);
    s.zahlbetrag = summen.brutto - s.betrag;
    s.bis = faellig;
    return s;
}

QString RechDokument::titelZeile(const QString& nummer) const {
    switch (art.unicode()) {
    case 'G': return QStringLiteral("RECHNUNG/GUTSCHRIFT  ") + nummer;
    case 'K': return QStringLiteral("RECHNUNGS-KOPIE  ") + nummer;
    case 'P': return QStringLiteral("PROBE-RECHNUNG  K-") + QString::number(lfdNr001);
    case 'A': return QStringLiteral("A N G E B O T  ") + nummer;
    default: return QStringLiteral("R E C H N U N G  ") + nummer;
    }
}

namespace {

QString feldText(const db::Row& r, QStringView f) { return r.str(r.indexOf(f)).trimmed(); }

void leseFirma(const db::Rows& rows, RechDokument& d) {
    if (rows.isEmpty()) {
        d.warnungen << kFirmaNichtLesbar;
        return;
    }
    const db::Row& f = rows.last();
    // each field read once: a letter of a run formats the letterhead again
    const QString name1 = feldText(f, u"Name1"), strasse = feldText(f, u"Strasse"), plz = feldText(f, u"PLZ"), ort = feldText(f, u"Ort"),
                  tel1 = feldText(f, u"Tel1"), fax = feldText(f, u"Fax"), stNr = feldText(f, u"StNr"), ustId = feldText(f, u"USTId"),
                  bank1 = feldText(f, u"Bank1"), bank2 = feldText(f, u"Bank2");
    d.firma1 = name1;
    d.firma2 = feldText(f, u"Name2");
    // a label only with its value: no "Fax:" on a letterhead without fax
    d.firmaZeile = strasse + QStringLiteral(" * ") + plz + QStringLiteral(" ") + ort;
    if (!tel1.isEmpty()) d.firmaZeile += QStringLiteral("    Tel: ") + tel1;
    if (!fax.isEmpty()) d.firmaZeile += QStringLiteral("  Fax: ") + fax;
    d.absender = strasse + QStringLiteral("  *  ") + plz + QStringLiteral(" ") + ort;
    if (!name1.isEmpty()) d.absender.prepend(name1 + QStringLiteral(", "));
    d.email = feldText(f, u"EMail");
    d.www = feldText(f, u"WWW");
    d.steuerNr = stNr.isEmpty() ? QString() : QStringLiteral("SteuerNr: ") + stNr;
    d.ustId = ustId.isEmpty() ? QString() : QStringLiteral("USTId: ") + ustId;
    if (!bank1.isEmpty()) {
        const QString iban1 = feldText(f, u"IBAN1");
        d.bank1 = (iban1.isEmpty() ? bank1 + QStringLiteral("   BLZ: ") + feldText(f, u"BLZ1") + QStringLiteral("   Konto: ") + feldText(f, u"Kto1")
                                   : bank1 + QStringLiteral("   IBAN: ") + iban1 + QStringLiteral("   BIC: ") + feldText(f, u"BIC1"))
                      .trimmed();
    }
    if (!bank2.isEmpty())
        d.bank2 = (bank2 + QStringLiteral("   IBAN: ") + feldText(f, u"IBAN2") + QStringLiteral("   BIC: ") + feldText(f, u"BIC2")).trimmed();
    d.registerZeile = feldText(f, u"Register");
}

// The customer's number, name line and address (the billing address where the customer has one); the
// customer's row, none when it cannot be read. `abweichend`: the billing address was used.
std::optional<db::Row> leseAnschrift(core::TDataModule01& dm, RechDokument& d, bool& abweichend) {
    // the columns the letterhead prints, not the whole customer record
    std::optional<db::Row> k;
    try {
        k = dm.db().first(QStringLiteral("SELECT KdNr, SuchName, Name1, Name2, Name3, Strasse, LKZ, PLZS, Ort FROM VAKO001 WHERE LfdNr=?"),
                          {d.lfdNr001});
    } catch (const db::DbError&) {
        k.reset();
    }
    if (!k) {
        d.warnungen << kKundeNichtLesbar;
        return std::nullopt;
    }
    // by column number, in the order the two statements list them
    const auto spalte = [](const db::Row& r, int i) { return r.str(i).trimmed(); };
    const QString kdNr = spalte(*k, 0), lfd = QString::number(d.lfdNr001);
    d.kundenNr = !kdNr.isEmpty() && kdNr != lfd ? kdNr + QStringLiteral("/") + lfd : lfd;
    d.suchName = spalte(*k, 1);
    d.nameZeile = kdNr % QLatin1Char('/') % lfd % QStringLiteral(": ") % spalte(*k, 2) % QStringLiteral(", ") % spalte(*k, 8) %
                  QStringLiteral(" (") % d.suchName % QLatin1Char(')');
    db::Connection& c = dm.db();
    const auto abw = c.first(QStringLiteral("SELECT Name1, Name2, Name3, Strasse, LKZ, PLZS, Ort FROM VAKO002 "
                                            "WHERE LfdNr_Vako001 = ? AND TreeTitle = 'REAnschr' AND LoeDat IS NULL"),
                             {d.lfdNr001});
    const db::Row& a = abw ? *abw : *k;
    const int n = abw ? 0 : 2;   // Name1 .. Ort from here
    const QString name1 = spalte(a, n), lkz = spalte(a, n + 4);
    d.anschrift << (name1.isEmpty() ? QStringLiteral(" ") : name1);
    for (int i = n + 1; i <= n + 3; ++i)   // Name2, Name3, Strasse
        if (QString z = spalte(a, i); !z.isEmpty()) d.anschrift << std::move(z);
    d.anschrift << (lkz.isEmpty() ? QString() : lkz % QLatin1Char('-')) % spalte(a, n + 5) % QLatin1Char(' ') % spalte(a, n + 6);
    abweichend = abw.has_value();
    return k;
}

void leseKunde(core::TDataModule01& dm, RechDokument& d, const db::Row* firmaRow) {
    bool abw = false;
    if (!leseAnschrift(dm, d, abw)) return;
    db::Connection& c = dm.db();
    if (!abw && (d.art == QLatin1Char('A') || d.art == QLatin1Char('K') || d.art == QLatin1Char('P'))) {
        core::AnsprechPartner p;
        if (core::SQL_AnsprechP(dm, d.lfdNr001, QStringLiteral("Rechnung"), p) && !p.Erg_Mail.trimmed().isEmpty())
            d.mailZeile = QStringLiteral("per Mail an: ") + p.Erg_Mail.trimmed();
    }

    // payment terms: key 2 unless the billing conditions give one
    std::optional<db::Row> bed;
    try {
        bed = c.first(QStringLiteral("SELECT * FROM VAKO003 WHERE LfdNr_VAKO001 = ? AND LoeDat IS NULL ORDER BY LfdNr DESC"), {d.lfdNr001});
        if (!bed)
            d.warnungen << QStringLiteral("Kunden-Stammdaten-Fehler\r\n\r\nZum Kunden sind keine Faktura-Stammdaten angelegt! <Re_003>!");
        else if (!bed->value(QStringLiteral("ZKond")).isNull()) {
            bool ok = false;
            const int z = bed->value(QStringLiteral("ZKond")).toString().trimmed().toInt(&ok);
            if (ok) d.zkond = z;
            else d.warnungen << QStringLiteral("Kunden-Stammdaten-Fehler\r\n\r\nFehler bei Zahlungskonditionen! <Re_004ZK>!");
        }
    } catch (const db::DbError&) {
        d.warnungen << QStringLiteral("Lese-Fehler <SQL_003REA>\r\n\r\nDie Faktura-Stammdaten des Kunden können nicht gelesen werden!");
    }
    d.faellig = d.datum.addDays(zahlungsFrist(d.zkond));
    d.zahlBedZeile = zahlungsBedingung(d.zkond);
    if (d.zkond == 4 && bed) {
        QString iban = feldText(*bed, u"IBAN");
        if (iban.size() >= 5) iban = iban.left(iban.size() - 5) + QStringLiteral("*****");
        QString mandRef = feldText(*bed, u"MandReferenz");
        if (mandRef.isEmpty() && firmaRow) {
            const QString abk = feldText(*firmaRow, u"FirmenAbk");
            mandRef = (abk.isEmpty() ? core::ersteZeichen(feldText(*firmaRow, u"Bezeichnung"), 3) : abk) + QStringLiteral("EE") +
                      QStringLiteral("%1").arg(d.lfdNr001, 6, 10, QLatin1Char('0'));
            // a trial invoice writes nothing
            if (d.art != QLatin1Char('P')) {
                try {
                    core::halt("rechnung.mandatGelesen");
                    // only while still empty, in the statement itself: one the billing page saved since the read stays and is printed
                    db::Conditions w(c.dialect());
                    w.equals(QStringLiteral("LfdNr"), bed->value(QStringLiteral("LfdNr"))).add(QStringLiteral("(MandReferenz IS NULL OR MandReferenz = '')"));
                    if (core::updateRows(dm, QStringLiteral("VAKO003"), core::Record{{QStringLiteral("MandReferenz"), mandRef}}, w) == 0)
                        if (const QString jetzt = c.scalar(QStringLiteral("SELECT MandReferenz FROM VAKO003 WHERE LfdNr = ?"),
                                                           {bed->value(QStringLiteral("LfdNr"))})
                                                      .toString()
                                                      .trimmed();
                            !jetzt.isEmpty())
                            mandRef = jetzt;
                } catch (const db::DbError&) {
                    d.warnungen << QStringLiteral("Schreib-Fehler <Wr003_EE>:\r\n\r\nDie Mandantenreferenz konnte nicht eingetragen werden!");
                }
            }
        }
        d.lastschrift << QStringLiteral(" ")
                      << QStringLiteral("Der Rechnungsbetrag wird am ") + d.faellig.toString(QStringLiteral("dd.MM.yyyy")) +
                             QStringLiteral(" vom Konto ") + iban + QStringLiteral(" abgebucht.")
                      << QStringLiteral("Die Abbuchung erfolgt mit Mandats-Referenz: ") + mandRef + QStringLiteral(" und Gläubiger-Id: ") +
                             (firmaRow ? feldText(*firmaRow, u"GlaeubigerId") : QString())
                      << QStringLiteral(" ");
    }
}

// The short and long text of each article number (trimmed; empty for an unknown article): the first
// article of the number, compared without case, by running number. One statement for the document, with
// two columns per article, instead of a round trip per article.
QHash<QString, std::pair<QString, QString>> artikelTexte(db::Connection& c, const QStringList& nummern) {
    constexpr int kJeAnweisung = 100;
    QHash<QString, std::pair<QString, QString>> out;
    const QString ci = c.dialect().equalsCI(QStringLiteral("ArtNr"));
    for (int von = 0; von < nummern.size(); von += kJeAnweisung) {
        const QStringList teil = nummern.mid(von, kJeAnweisung);
        QStringList spalten;
        QVariantList binds;
        for (const QString& nr : teil) {
            for (const char* feld : {"Text", "LangText"}) {
                spalten << QStringLiteral("(SELECT %1 FROM VAKO046 WHERE %2 ORDER BY LfdNr LIMIT 1)").arg(QLatin1String(feld), ci);
                binds << nr;
            }
        }
        try {
            const auto row = c.first(QStringLiteral("SELECT ") + spalten.join(QStringLiteral(", ")), binds);
            for (int i = 0; i < teil.size(); ++i)
                out.insert(teil[i], {row ? row->value(2 * i).toString().trimmed() : QString(),
                                     row ? row->value(2 * i + 1).toString().trimmed() : QString()});
        } catch (const db::DbError&) {
            // printed without the article's texts, as with an unknown article
            for (const QString& nr : teil) out.insert(nr, {});
        }
    }
    return out;
}

QStringList textZeilen(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

void leseTexte(core::TDataModule01& dm, RechDokument& d, LaufVorrat& vorrat) {
    std::optional<std::pair<QString, QString>>& texte = d.angebot() ? vorrat.angTexte : vorrat.reTexte;
    if (!texte) {
        BuchParameter p(dm);
        if (d.angebot()) {
            const AngParameter a = p.angebot();
            texte.emplace(a.AngText1, a.AngText2);
        } else {
            const ReParameter r = p.rechnung();
            texte.emplace(r.ReText1.trimmed().isEmpty() ? kReText1Standard : r.ReText1, r.ReText2);
        }
    }
    const auto& [t1, t2] = *texte;
    d.textVor = textZeilen(t1);
    d.textVor << QStringLiteral(" ");
    for (QString z : textZeilen(t2)) {
        // "<A...": the date four weeks from today
        const int lt = z.indexOf(QLatin1Char('<'));
        if (lt >= 0 && lt + 1 < z.size() && z.at(lt + 1) == QLatin1Char('A'))
            z = z.left(lt) + QStringLiteral(" ") + QDate::currentDate().addDays(28).toString(QStringLiteral("dd.MM.yyyy"));
        d.textNach << z;
    }
}

} // namespace

core::WriteResult ladeBriefkopf(core::TDataModule01& dm, int lfdNr001, const QDate& datum, RechDokument& d, LaufVorrat& vorrat,
                                std::optional<db::Row>* kunde) {
    d = RechDokument{};
    d.art = QLatin1Char('K');
    d.lfdNr001 = lfdNr001;
    d.datum = datum;
    try {
        if (!vorrat.firma) vorrat.firma = core::SQL_VAKO013(dm, 0);
        leseFirma(*vorrat.firma, d);
        bool abweichend = false;
        std::optional<db::Row> k = leseAnschrift(dm, d, abweichend);
        if (kunde) *kunde = std::move(k);
        const QString logo = dm.logoFile();
        if (!logo.isEmpty() && QFileInfo::exists(platform::mapPath(logo))) d.logo = platform::mapPath(logo);
    } catch (const db::DbError& e) {
        return core::WriteResult::failed(QStringLiteral("Die Daten des Briefkopfs können nicht gelesen werden:\r\n") + e.message());
    }
    return core::WriteResult::saved();
}

core::WriteResult ladeDokument(core::TDataModule01& dm, QChar art, int lfdNr001, const QDate& datum, const db::Rows& positionen,
                               RechDokument& d, LaufVorrat* vorrat) {
    LaufVorrat eigener;
    LaufVorrat& v = vorrat ? *vorrat : eigener;
    d = RechDokument{};
    d.art = art;
    d.lfdNr001 = lfdNr001;
    d.datum = datum;
    try {
        if (!v.firma) v.firma = core::SQL_VAKO013(dm, 0);
        const db::Rows& f = *v.firma;
        leseFirma(f, d);
        leseKunde(dm, d, f.isEmpty() ? nullptr : &f.last());
        leseTexte(dm, d, v);
        const QString logo = dm.logoFile();
        if (!logo.isEmpty() && QFileInfo::exists(platform::mapPath(logo))) d.logo = platform::mapPath(logo);

        // the positions' own text lines, read once for the whole document
        QHash<qint64, QStringList> posTexte;
        for (const db::Row& r : dm.db().select(QStringLiteral("SELECT LfdNr_VAKO060, Text FROM VAKO063 WHERE LfdNr_VAKO001 = ? "
                                                              "AND LoeDat IS NULL ORDER BY LfdNr_VAKO060, LfdNr_Zeile"),
                                               {lfdNr001}))
            posTexte[r.toLongLong(QStringLiteral("LfdNr_VAKO060"))] << r.str(QStringLiteral("Text"));
        // the articles the run has not met yet, in one statement
        QStringList neu;
        for (const db::Row& r : positionen)
            if (const QString nr = r.str(QStringLiteral("ArtNr")).trimmed(); !v.artikel.contains(nr) && !neu.contains(nr)) neu << nr;
        if (!neu.isEmpty()) v.artikel.insert(artikelTexte(dm.db(), neu));
        const QHash<QString, std::pair<QString, QString>>& artikel = v.artikel;
        QList<Position> rechnen;
        for (const db::Row& r : positionen) {
            DokPosition p;
            p.lfdNr = r.toLongLong(QStringLiteral("LfdNr"));
            p.lDat = r.value(QStringLiteral("LDat")).toDate();
            p.artNr = r.str(QStringLiteral("ArtNr")).trimmed();
            p.betrag = Decimal::fromDb(r.value(QStringLiteral("Betrag")), 2);
            p.anzahl = Decimal::fromDb(r.value(QStringLiteral("Anzahl")), 2);
            p.faktor = Decimal::fromDb(r.value(QStringLiteral("Faktor")), 2);
            p.steuer = Decimal::fromDb(r.value(QStringLiteral("Steuer")), 2);
            Position rp;
            rp.anzahl = p.anzahl;
            rp.betrag = p.betrag;
            rp.faktor = p.faktor;
            rp.bruttoBetrag = Decimal::fromDb(r.value(QStringLiteral("BruttoBetrag")), 2);
            rp.steuer = p.steuer;
            rechnen << rp;
            try {
                p.netto = (p.anzahl * p.betrag * p.faktor).rounded(2);
            } catch (const std::overflow_error&) {
                p.netto = groessterBetrag() + Decimal(1, 2);   // beyond any invoice: the run names the position
            }
            const auto [kurz, lang] = artikel.value(p.artNr);
            QStringList block;
            // a text longer than the short column prints in the block below it
            const auto kurzOderBlock = [&](const QString& t) {
                if (t.size() > 40) block << t;
                else p.kurzText = t;
            };
            if (kurz != lang) kurzOderBlock(kurz);
            if (!lang.isEmpty()) block << lang;
            // a position without an article prints its own text
            if (kurz.isEmpty() && lang.isEmpty()) kurzOderBlock(r.str(QStringLiteral("ArtText")).trimmed());
            p.texte = posTexte.value(p.lfdNr);
            block << p.texte;
            p.beschreibung = block.join(QLatin1Char('\n'));
            d.positionen << p;
        }
        // a re-created invoice prints what was booked; anything new bills only dates of the allowed range
        if (art != QLatin1Char('D'))
            for (const DokPosition& p : d.positionen)
                if (const QString f = core::datumFehler(QStringLiteral("Datum"), p.lDat); !f.isEmpty())
                    return core::WriteResult::refused(QStringLiteral("Kunde %1: die Position %2 (LfdNr %3) der Karteikarte ist nicht abrechenbar.\r\n")
                                                          .arg(d.kundenNr.isEmpty() ? QString::number(lfdNr001) : d.kundenNr, p.artNr)
                                                          .arg(p.lfdNr) +
                                                      f + QStringLiteral("\r\nBitte korrigieren Sie die Position; der Kunde wird nicht abgerechnet."));
        for (const DokPosition& p : d.positionen)
            if (p.netto > groessterBetrag() || -p.netto > groessterBetrag())
                return core::WriteResult::refused(
                    QStringLiteral("Kunde %1: die Position vom %2 (%3, LfdNr %4) ist zu groß für eine Rechnung: Anzahl x Faktor x Betrag "
                                   "ergibt mehr als %5 Stellen vor dem Komma.\r\nBitte korrigieren Sie die Position; der Kunde wird nicht abgerechnet.")
                        .arg(d.kundenNr.isEmpty() ? QString::number(lfdNr001) : d.kundenNr, p.lDat.toString(QStringLiteral("dd.MM.yyyy")), p.artNr)
                        .arg(p.lfdNr)
                        .arg(core::zahlStellen(QStringLiteral("VAKO062"), QStringLiteral("ReBetrag"))));
        core::WriteResult w;
        try {
            w = berechneSummen(mwstSaetze(dm), rechnen, d.summen);
        } catch (const std::overflow_error&) {
            w = core::WriteResult::refused(QString());
        }
        if (w.ok() && (d.summen.brutto > groessterBetrag() || -d.summen.brutto > groessterBetrag() ||
                       d.summen.nettoGesamt > groessterBetrag() || -d.summen.nettoGesamt > groessterBetrag()))
            w = core::WriteResult::refused(QString());
        if (w.isRefused() && w.message.isEmpty())
            return core::WriteResult::refused(
                QStringLiteral("Kunde %1: die Positionen ergeben zusammen mehr, als eine Rechnung aufnehmen kann (höchstens %2 Stellen vor "
                               "dem Komma).\r\nBitte verteilen Sie die Positionen auf mehrere Rechnungen; der Kunde wird nicht abgerechnet.")
                    .arg(d.kundenNr.isEmpty() ? QString::number(lfdNr001) : d.kundenNr)
                    .arg(core::zahlStellen(QStringLiteral("VAKO062"), QStringLiteral("ReBetrag"))));
        if (!w.ok()) {
            // name the position, so the user finds it on the record card
            for (int i = 0; i < rechnen.size(); ++i)
                if (mwstSlot(mwstSaetze(dm), rechnen[i].steuer) < 0)
                    return core::WriteResult::refused(
                        QStringLiteral("Kunde %1: die Position vom %2 (%3, LfdNr %4) hat den Steuersatz %5 %, der zu keinem "
                                       "MWSt-Satz des Programms gehört.\r\nBitte korrigieren Sie die Position; der Kunde wird nicht abgerechnet.")
                            .arg(d.kundenNr.isEmpty() ? QString::number(lfdNr001) : d.kundenNr,
                                 d.positionen[i].lDat.toString(QStringLiteral("dd.MM.yyyy")), d.positionen[i].artNr)
                            .arg(d.positionen[i].lfdNr)
                            .arg(zahlText(rechnen[i].steuer)));
            return w;
        }
        if (d.art == QLatin1Char('E') && d.summen.nettoGesamt < Decimal(-1, 2)) d.art = QLatin1Char('G');
    } catch (const db::DbError& e) {
        return core::WriteResult::failed(QStringLiteral("Die Daten der Rechnung können nicht gelesen werden:\r\n") + e.message());
    }
    return core::WriteResult::saved();
}

void setzeNummer(report::Document& doc, const QString& nummer, const QString& titel) {
    for (report::Page& p : doc.pages)
        for (report::DrawItem& it : p.items)
            if (it.kind == report::DrawItem::Kind::Text && it.text.contains(kNummerPlatzhalter))
                it.text.replace(kNummerPlatzhalter, nummer);
    doc.title = titel;
}

} // namespace accounting
