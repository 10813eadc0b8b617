// The print run of the report request: "&Drucken".
#include "reports/SPP_Bericht_Anf_form.h"

#include "core/AnzeigeText.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Grid.h"
#include "core/WindowRegistry.h"
#include "core/ZDM01.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "report/Output_print.h"
#include "report/Preview_form.h"
#include "reports/SPP_Bericht_Ablage.h"
#include "reports/SPP_Bericht_Lauf.h"
#include "reports/SPP_Bericht_form.h"
#include "reports/SPP_Listen.h"
#include "reports/SPP_PruefListe.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeView>

namespace reports {

const QString kLaufSchonGedruckt = QStringLiteral(
    "HINWEIS\r\n\r\nFür den aktuell angewählten Platz wurde \r\nzum Auftrag bereits der Bericht gedruckt!\r\n"
    "Soll ein ZUSÄTZLICHER Bericht erstellt werden?");
const QString kLaufServerFrage =
    QStringLiteral("Listen-Ablage:\r\n\r\nSoll die erstellte Liste auf den zentralen SERVER übertragen werden?");
const QString kLaufKeineDaten = QStringLiteral("Selektion:\r\n\r\nKEINE der Selektion entsprechenden Datensätz gefunden!");
const QString kLaufKeineDatei =
    QStringLiteral("FEHLER:\r\n\r\nDie PDF-Datei des Berichts wurde nicht erstellt, der Bericht wurde nicht gebucht:\r\n");
const QString kLaufPdfFrage = QStringLiteral("Berichterstellung:\r\n\r\nSoll die Prüfliste als \"PDF-Datei\" erstellt werden?");
const QString kLaufKeinDrucker = QStringLiteral("Es ist kein Drucker eingerichtet: es wurde nichts gedruckt.\r\n\r\n");

namespace {

QString laufOhneAuftrag(const QString& von, const QString& bis) {
    return QStringLiteral("ACHTUNG:\r\n\r\nSie haben keinen Prüfauftrag angewählt!\r\nDie Ausgabe beinhaltet damit ALLE Befunde\r\n"
                          "im gewählten Zeitraum: ") +
           von + QStringLiteral(" bis ") + bis + QStringLiteral("\r\n\r\nWollen Sie den laufenden DRUCK-Vorgang FORTSETZEN?");
}

// Where the files went: one by its full path, several by their count and folder.
QString ablageText(const QStringList& dateien) {
    if (dateien.size() == 1) return QStringLiteral("Als PDF-Datei abgelegt:\r\n\r\n") + core::anzeigePfad(dateien.first());
    QStringList ordner;
    for (const QString& d : dateien)
        if (const QString o = core::anzeigePfad(QFileInfo(d).absolutePath()); !ordner.contains(o)) ordner << o;
    return QString::number(dateien.size()) + QStringLiteral(" PDF-Dateien abgelegt im Ordner:\r\n\r\n") + ordner.join(QStringLiteral("\r\n"));
}

} // namespace

// One word per run on where its PDF files are, none when it wrote nothing.
void TFrm_SPP_BerichtAnford::ablageMelden() {
    QStringList da;
    for (const QString& d : std::as_const(abgelegt_))
        if (!d.isEmpty() && QFileInfo::exists(d) && !da.contains(d)) da << d;
    abgelegt_.clear();
    if (da.isEmpty()) return;
    // "Drucker +  PDF" without a printer: one word for the whole run, with where its PDF files are
    if (keinDrucker_) platform::MessageService::warning(kLaufKeinDrucker + ablageText(da));
    else platform::MessageService::information(ablageText(da));
}

TFrm_SPP_BerichtAnford::Ausgabe TFrm_SPP_BerichtAnford::ausgabe() const {
    switch (wahl(RG_Drucker)) {
    case 0: return Ausgabe::DruckerUndPdf;
    case 1: return Ausgabe::NurPdf;
    default: return Ausgabe::Vorschau;
    }
}

TFrmSPP_Bericht_Druck::Vorschau TFrm_SPP_BerichtAnford::vorschauZeigen(const report::Document& doc, const QString& vorschlag) {
    if (vorschau) return vorschau(doc, vorschlag);
    report::PreviewDialog d(doc, this);
    d.setWindowState(d.windowState() | Qt::WindowMaximized);
    d.setPdfFileName(vorschlag);
    d.exec();
    return {d.printed(), d.pdfPath()};
}

bool TFrm_SPP_BerichtAnford::druckerAusgabe(const report::Document& doc, const QString& dokumentName) {
    if (druckeDokument) return druckeDokument(doc, dokumentName);
    QPrinter printer(QPrinter::HighResolution);
    report::PrinterSettings s;
    s.documentName = dokumentName;
    report::applyPrinterSettings(printer, s);
    // no printer set up: the PDF is filed all the same, and the run says so once at its end
    if (printer.printerName().isEmpty()) {
        keinDrucker_ = true;
        return false;
    }
    QString grund;
    if (report::print(doc, printer, &grund)) return true;
    platform::MessageService::error(QStringLiteral("Der Bericht konnte nicht gedruckt werden.\r\n\r\n") + grund);
    return false;
}

// The server copy: a list a PDF printer dropped into its folder under the name of a written list is taken
// over into the report folder. The program writes its PDFs there itself, so only a file that is really in
// the PDF folder is copied; a copy that fails is reported as failed.
void TFrm_SPP_BerichtAnford::serverKopie(const QString& pdf, bool pruefliste) {
    if (!b_serverkopie || pdf.isEmpty() || dm_.GlPFadPDF.trimmed().isEmpty()) return;
    // both folders held open from here to the copy: the PDF folder as set up, the report folder's
    // customer folder without following links
    const platform::DateiImOrdner quelle = platform::dateiImOrdner(dm_.GlPFadPDF, QFileInfo(pdf).fileName());
    // nothing in the PDF folder: nothing to take over; a name there that is refused is said so below
    if (quelle.ok() ? quelle.offen->art(quelle.rest) == platform::OffenerOrdner::Art::Fehlt : !platform::ordnerDa(dm_.GlPFadPDF).ok()) return;
    const platform::DateiImOrdner ziel = berichtsZiel(dm_, pdf);
    if (ziel.ok() && quelle.pfad == ziel.pfad) return;
    PHinweis->setText(QStringLiteral("Liste wird auf den SERVER übertragen..."));
    PHinweis->show();
    // a bounded wait between tries: the window keeps painting, "Druck ABBRECHEN" ends it
    auto warten = [this](int) {
        QEventLoop schleife;
        QTimer::singleShot(2000, &schleife, &QEventLoop::quit);
        const auto c = connect(BtnAbbruch, &QPushButton::clicked, &schleife, &QEventLoop::quit);
        schleife.exec();
        disconnect(c);
        return !b_abbruch;
    };
    const core::WriteResult w = dateiUebernehmen(quelle, ziel, pruefliste ? 20 : 500, warten);
    PHinweis->hide();
    if (!w.ok()) platform::MessageService::error(w.message);
}

// Asked of the database, not of the list: a report printed earlier in this window leaves the row as read.
bool TFrm_SPP_BerichtAnford::schonGedruckt(const db::Row& platzZeile) {
    try {
        return platzGemeldet(dm_, PAuftragNr->text(), platzZeile.toInt(QStringLiteral("lfdnr_vako010")));
    } catch (const db::DbError&) {
        return platzZeile.toInt(QStringLiteral("AtrStatus")) == 3;
    }
}

void TFrm_SPP_BerichtAnford::drucken() {
    using platform::MessageService;
    if (!datenGueltig()) return;
    const QChar art = h_Liart;
    const QString von = platform::dateText(DTP_Von->datum()), bis = platform::dateText(DTP_Bis->datum());
    // the start questions: a No ends the run before anything is printed
    b_serverkopie = false;
    if (QStringLiteral("EMPSX").contains(art)) {
        if (mitAuftrag() && art == QLatin1Char('E') && linksZeile_ >= 0 && linksZeile_ < Qry_SPP->rowCount() && !CBAlle->isChecked() &&
            schonGedruckt(Qry_SPP->row(linksZeile_)) && !MessageService::confirm(kLaufSchonGedruckt))
            return;
        if (!mitAuftrag() && art != QLatin1Char('X') && !MessageService::confirm(laufOhneAuftrag(von, bis))) return;
        // only where a central server holds the data; one workstation keeps its lists where they are
        b_serverkopie = core::zentralerServer(dm_) && MessageService::confirm(kLaufServerFrage);
    }
    b_abbruch = false;
    abgelegt_.clear();
    keinDrucker_ = false;
    BtnAbbruch->setEnabled(true);
    BtnDruck->setEnabled(false);
    if (art == QLatin1Char('E') || art == QLatin1Char('O') || art == QLatin1Char('P')) platzBerichte(art);
    else if (art == QLatin1Char('I')) auftragsInhaltDrucken();
    else listeAusgeben(art);
    BtnAbbruch->setEnabled(false);
    BtnDruck->setEnabled(true);
    ablageMelden();
}

void TFrm_SPP_BerichtAnford::platzBerichte(QChar art) {
    using platform::MessageService;
    LaufVorgaben v;
    v.art = art;
    v.auftrag = PAuftragNr->text();
    v.part = s_part;
    v.auswahl = auswahl();
    v.ausfMa = ausf_ma;
    v.hoheBildqualitaet = CBHighQuality->isChecked();
    BerichtsLauf lauf(dm_, v);
    if (jetzt) lauf.jetzt = jetzt;
    const Ausgabe aus = ausgabe();
    if (Qry_SPP->rowCount() == 0 || linksZeile_ < 0) {
        MessageService::warning(kLaufKeineDaten);
        return;
    }
    auto melde = [](const LaufSchritt& s) {
        if (!s.hinweis.isEmpty()) MessageService::warning(s.hinweis);
        if (!s.fehler.isEmpty()) MessageService::error(s.fehler);
    };
    auto aufDrucker = [&](const LaufSchritt& s) {
        // "Drucker +  PDF": the written report goes to the printer as well
        if (aus != Ausgabe::DruckerUndPdf || s.pdf.isEmpty()) return;
        try {
            const db::Row z = platzZeileVon(s.platz);
            const db::Rows rows = lauf.daten(z);
            lauf.hinweisNehmen();   // shown with the step already
            if (art == QLatin1Char('E')) {
                // the paper copy names the inspector its PDF names
                const BerichtsKopfDaten kd = kopfAusBefunden(rows);
                const int ma = berichtsPruefer(z, v.ausfMa);
                TFrmSPP_Bericht f(dm_, rows, QLatin1Char('E'), v.auftrag, s.platz, kd.prfDatum, ma > 0 ? QString::number(ma) : QString(),
                                  kd.status, BerichtArt::Bericht);
                f.hoheBildqualitaet = v.hoheBildqualitaet;
                druckerAusgabe(f.dokument(), QFileInfo(s.pdf).fileName());
            } else {
                TFrmSPP_PruefListe l(dm_, rows, art, QString(), QString(), v.auftrag, s_part, s.platz);
                l.hoheBildqualitaet = v.hoheBildqualitaet;
                druckerAusgabe(l.dokument(), QFileInfo(s.pdf).fileName());
            }
        } catch (const db::DbError& e) {
            MessageService::error(core::datenbankFehler(e));
        }
    };

    if (CBAlle->isChecked()) {
        // every playground of the list, one after the other; the window keeps painting and can be stopped
        // between two playgrounds, never inside one
        db::Rows plaetze;
        for (int i = 0; i < Qry_SPP->rowCount(); ++i) plaetze << Qry_SPP->row(i);
        QProgressDialog fortschritt(QStringLiteral("Berichte werden erstellt ..."), QStringLiteral("Druck ABBRECHEN"), 0, int(plaetze.size()),
                                    this);
        fortschritt.setObjectName(QStringLiteral("DruckFortschritt"));
        fortschritt.setWindowModality(Qt::WindowModal);
        fortschritt.setMinimumDuration(0);
        fortschritt.setAutoReset(false);
        // its button is "Druck ABBRECHEN" while the run holds the window: the same question, a No goes on
        connect(&fortschritt, &QProgressDialog::canceled, this, [this, &fortschritt] {
            abbrechen();
            if (!b_abbruch) fortschritt.show();
        });
        const QList<LaufSchritt> schritte = lauf.alle(plaetze, [&](int i, int n, const QString& name) {
            fortschritt.setValue(i);
            fortschritt.setLabelText(QStringLiteral("Platz %1 von %2: %3").arg(i + 1).arg(n).arg(name));
            if (zwischenSchritt) zwischenSchritt(i);
            QApplication::processEvents();
            if (b_abbruch || !CBAlle->isChecked()) {
                b_abbruch = false;
                return false;
            }
            return true;
        });
        fortschritt.setValue(int(plaetze.size()));
        for (const LaufSchritt& s : schritte) {
            melde(s);
            if (!s.pdf.isEmpty()) ++i_gedruckt;
            aufDrucker(s);
            if (art == QLatin1Char('P')) serverKopie(s.pdf, true);
        }
        letzterLauf = schritte;
        for (const LaufSchritt& s : schritte) abgelegt_ << s.pdf;
    } else {
        const db::Row z = Qry_SPP->row(linksZeile_);
        LaufSchritt s;
        s.platz = z.toInt(QStringLiteral("lfdnr_vako010"));
        // the checklist of one playground always goes to the preview unless only its PDF is wanted
        if (aus == Ausgabe::Vorschau || (art != QLatin1Char('E') && aus == Ausgabe::DruckerUndPdf)) {
            s = einzelVorschau(lauf, z, art);
        } else {
            s = lauf.pdfFuerPlatz(z);
            if (s.leer) MessageService::warning(kLaufKeineDaten);
            melde(s);
            aufDrucker(s);
        }
        if (!s.pdf.isEmpty()) ++i_gedruckt;
        if (art == QLatin1Char('P')) serverKopie(s.pdf, true);
        letzterLauf = {s};
        abgelegt_ << s.pdf;
    }
    // printed playgrounds leave an " ungedruckt" view
    if (art == QLatin1Char('E') && wahl(RGBerichtStatus) != 2) ladeLinks(links_);
}

db::Row TFrm_SPP_BerichtAnford::platzZeileVon(int platz) const {
    for (int i = 0; i < Qry_SPP->rowCount(); ++i)
        if (Qry_SPP->row(i).toInt(QStringLiteral("lfdnr_vako010")) == platz) return Qry_SPP->row(i);
    return {};
}

LaufSchritt TFrm_SPP_BerichtAnford::einzelVorschau(BerichtsLauf& lauf, const db::Row& z, QChar art) {
    using platform::MessageService;
    LaufSchritt s;
    s.platz = z.toInt(QStringLiteral("lfdnr_vako010"));
    db::Rows rows;
    try {
        rows = lauf.daten(z);
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
        return s;
    }
    if (const QString h = lauf.hinweisNehmen(); !h.isEmpty()) MessageService::warning(h);
    if (rows.isEmpty()) {
        s.leer = true;
        MessageService::warning(kLaufKeineDaten);
        return s;
    }
    const QString auftrag = PAuftragNr->text();
    if (art != QLatin1Char('E')) {
        // the checklist: the preview, then the question for its PDF
        TFrmSPP_PruefListe l(dm_, rows, art, QString(), QString(), auftrag, s_part, s.platz);
        l.hoheBildqualitaet = CBHighQuality->isChecked();
        const QString ordner = berichtsOrdnerAnlegen(dm_);
        const QString vorschlag = QDir(ordner).filePath(l.dateiName(jetzt ? jetzt() : QDateTime::currentDateTime()) + QStringLiteral(".pdf"));
        const TFrmSPP_Bericht_Druck::Vorschau vs = vorschauZeigen(l.dokument(), vorschlag);
        l.b_buchen = vs.gedruckt;
        s.pdf = vs.pdf;
        if (vs.pdf.isEmpty() && !vs.gedruckt && MessageService::confirm(kLaufPdfFrage)) {
            const LaufSchritt p = lauf.pdfFuerPlatz(z);
            if (!p.fehler.isEmpty()) MessageService::error(p.fehler);
            return p;
        }
        return s;
    }
    // the inspection report through the report form; booked when it went to paper or into a file
    const BerichtsKopfDaten kd = kopfAusBefunden(rows);
    const int ma = berichtsPruefer(z, ausf_ma);
    const core::GridQuery q = mitAuftrag() ? befundeImAuftrag(k_, auswahl(), s.platz) : befundeDesPlatzes(k_, auswahl(), s.platz);
    const QVariantMap abfrage{{QStringLiteral("sql"), core::gridSql(q)}, {QStringLiteral("binds"), q.binds}};
    // through the window registry, as the other callers of the report form
    const core::WindowResult r = core::WindowRegistry::open(
        this, dm_,
        core::WindowCall{QStringLiteral("TFrmSPP_Bericht"), QStringLiteral("Spielplatz-Bericht"),
                         {QStringLiteral("u_Query"), QStringLiteral("u_vart"), QStringLiteral("u_titel4"), QStringLiteral("u_prf_dat_von"),
                          QStringLiteral("u_prf_dat_bis"), QStringLiteral("u_atrnr"), QStringLiteral("u_objekt_nr"), QStringLiteral("k_prfdatum"),
                          QStringLiteral("k_manr"), QStringLiteral("k_status"), QStringLiteral("u_report"), QStringLiteral("u_pdfdatei"),
                          QStringLiteral("u_hohebildqualitaet")},
                         {abfrage, QStringLiteral("E"), h_atrbezeichnung, platform::dateText(DTP_Von->datum()), platform::dateText(DTP_Bis->datum()),
                          auftrag, s.platz, kd.prfDatum, ma > 0 ? QString::number(ma) : QString(), kd.status, QStringLiteral("Bericht"),
                          QString(), CBHighQuality->isChecked()}});
    s.pdf = r.field(QStringLiteral("pdf")).toString();
    s.name = r.field(QStringLiteral("name")).toString();
    if (!s.pdf.isEmpty() && !QFileInfo::exists(s.pdf)) {
        // a file that was announced and never came: nothing is booked
        MessageService::error(kLaufKeineDatei + s.pdf);
        return s;
    }
    if (r.field(QStringLiteral("b_buchen")).toBool() && !auftrag.isEmpty()) {
        // a report on paper only is booked without a register row: the register names files
        const bool datei = !s.pdf.isEmpty();
        if (datei) s.name = QFileInfo(s.pdf).completeBaseName();
        const BuchungsZeile b{z.value(QStringLiteral("lfdnr_vako010")), z.str(QStringLiteral("AtrNrS")), z.value(QStringLiteral("LfdNr_VAKO001")),
                              z.value(QStringLiteral("LfdNr_VAKO061"))};
        const core::WriteResult w = berichtBuchen(dm_, auftrag, s.name, b, jetzt ? jetzt() : QDateTime::currentDateTime(), datei);
        s.gebucht = w.ok();
        if (!w.ok()) MessageService::error(w.message);
    }
    return s;
}

// The selection line, the playground line and the period the defect list prints in its title.
void TFrm_SPP_BerichtAnford::maengelTitel(const db::Row& platzZeile) {
    static const QStringList klassen = {QStringLiteral("ALLE Befunde "),     QStringLiteral("Fehlerfrei "),
                                        QStringLiteral("Pflegemängel "),     QStringLiteral("Fehlerklasse 3/4 "),
                                        QStringLiteral("Fehlerklasse 5/6 "), QStringLiteral("Fehlerklasse 3-6 ")};
    const QDate vonD = DTP_Von->datum(), bisD = DTP_Bis->datum();
    const QString von = platform::dateText(vonD), bis = platform::dateText(bisD);
    const bool spanne = vonD < bisD;
    dm_.paths.VuString2 = klassen.value(std::max(0, wahl(RGFehlerklasse))) + QStringLiteral("vom ") + von +
                          (spanne ? QStringLiteral(" bis ") + bis : QString());
    dm_.paths.VuString3 = CBAlle->isChecked() ? QStringLiteral("Ausgabe alle selektierten Plätze")
                                              : QStringLiteral("Ausgabe nur ") + platzZeile.str(QStringLiteral("platzname")) + QStringLiteral(" (") +
                                                    platzZeile.str(QStringLiteral("ObjektKlasse")) + QStringLiteral(")");
    dm_.paths.VuString4 = von + (spanne ? QStringLiteral(" - ") + bis : QString());
}

void TFrm_SPP_BerichtAnford::listeAusgeben(QChar art) {
    // the lists of the report form: defect list, citizen reports, care list, special inspection list; each
    // prints the rows the dialog selected, through the same statements as its trees
    QString titel4, report, auftrag;
    int platz = CBAlle->isChecked() ? 0 : akt_spp;
    db::Row platzZeile;
    if (!CBAlle->isChecked() && linksZeile_ >= 0 && linksZeile_ < Qry_SPP->rowCount()) {
        platzZeile = Qry_SPP->row(linksZeile_);
        // every left list names its playground here; a row's own number is an order-content row's after a sort change
        platz = platzZeile.toInt(QStringLiteral("lfdnr_vako010"));
    }
    AnfAuswahl a = auswahl();
    core::GridQuery q;
    switch (art.unicode()) {
    case 'M':
        report = QStringLiteral("MaengelListe");
        auftrag = PAuftragNr->text();
        q = mitAuftrag() ? befundeImAuftrag(k_, a, platz) : befundeDesPlatzes(k_, a, platz);
        maengelTitel(platzZeile);
        break;
    case 'B':
        report = QStringLiteral("Buergermeldung");
        q = befundeDesPlatzes(k_, a, platz);
        break;
    case 'X': {
        report = QStringLiteral("PflegeListe");
        // the header cell and the chosen classes; past 39 characters each further class only adds "..."
        QString t = SGOKlassen->horizontalHeaderItem(0) ? SGOKlassen->horizontalHeaderItem(0)->text() : QString();
        QList<int> klassen;
        for (int z = 0; z < SGOKlassen->rowCount(); ++z) {
            const QString c = SGOKlassen->item(z, 0) ? SGOKlassen->item(z, 0)->text() : QString();
            if (auto* n = SGOKlassen->item(z, 1); n && !n->text().isEmpty()) klassen << n->text().toInt();
            if (c.isEmpty()) continue;
            t += t.size() > 39 ? QStringLiteral("...") : QStringLiteral(", ") + c;
        }
        titel4 = t + QStringLiteral(" (") + QString::number(Qry_Liste1.size()) + QStringLiteral(")");
        q = objekteDerKlassen(k_, klassen);
        platz = 0;
        break;
    }
    case 'S': {
        report = QStringLiteral("SonderPruefListe");
        auftrag = PAuftragNr->text().isEmpty() ? dm_.GlAtrNrS : PAuftragNr->text();
        q = objekteDesSonderauftrags(k_, auftrag, RBSonderLi->isChecked(), 0);
        // the title counts the objects the list prints
        int n = 0;
        try {
            n = int(zeilen(dm_.db(), q).size());
        } catch (const db::DbError&) {
            platform::MessageService::error(kSonderFehler);
        }
        titel4 = h_atrbezeichnung + QStringLiteral(" (") + QString::number(n) + QStringLiteral(")");
        platz = 0;
        break;
    }
    default: return;
    }
    const QVariantMap abfrage{{QStringLiteral("sql"), core::gridSql(q)}, {QStringLiteral("binds"), q.binds}};
    // a long history is announced with its size before it is printed
    const int zeitraum = wahl(RGPrfDatum);
    if ((art == QLatin1Char('B') && zeitraum >= 3) || (art == QLatin1Char('M') && !mitAuftrag() && zeitraum == 4)) {
        int n = 0;
        try {
            n = int(zeilen(dm_.db(), q).size());
        } catch (const db::DbError&) {
        }
        if (n > 10 && !platform::MessageService::confirm(
                          QStringLiteral("ACHTUNG:\r\n\r\nEs ist die Ausgabe der GESAMTEN HISTORIE angewählt!\r\nDiese umfasst >") +
                          QString::number(n) +
                          QStringLiteral("< Befundsätze!\r\nDie Ausgabe kann dadurch u.U. sehr lange dauern.\r\n\r\n"
                                         "Wollen Sie DRUCK-Vorgang TROTZDEM FORTSETZEN?")))
            return;
    }
    const QVariantList args{abfrage, QString(art), titel4, platform::dateText(DTP_Von->datum()), platform::dateText(DTP_Bis->datum()),
                            auftrag, platz, QString(), QString(), QString(), report, QString(), CBHighQuality->isChecked()};
    if (ausgabe() == Ausgabe::NurPdf && art == QLatin1Char('M')) {
        TFrmSPP_Bericht_Druck d(dm_, this);
        if (jetzt) d.jetzt = jetzt;
        d.drucken(args, TFrmSPP_Bericht_Druck::Geraet::Pdf);
        if (!d.pdfDatei.isEmpty()) ++i_gedruckt;
        serverKopie(d.pdfDatei, false);
        abgelegt_ << d.pdfDatei;
        return;
    }
    const core::WindowResult r = core::WindowRegistry::open(
        this, dm_,
        core::WindowCall{QStringLiteral("TFrmSPP_Bericht"), QStringLiteral("Spielplatz-Liste"),
                         {QStringLiteral("u_Query"), QStringLiteral("u_vart"), QStringLiteral("u_titel4"), QStringLiteral("u_prf_dat_von"),
                          QStringLiteral("u_prf_dat_bis"), QStringLiteral("u_atrnr"), QStringLiteral("u_objekt_nr"), QStringLiteral("k_prfdatum"),
                          QStringLiteral("k_manr"), QStringLiteral("k_status"), QStringLiteral("u_report"), QStringLiteral("u_pdfdatei"),
                          QStringLiteral("u_hohebildqualitaet")},
                         args});
    const QString pdf = r.field(QStringLiteral("pdf")).toString();
    if (!pdf.isEmpty()) ++i_gedruckt;
    if (art != QLatin1Char('B')) serverKopie(pdf, false);
    abgelegt_ << pdf;
}

void TFrm_SPP_BerichtAnford::auftragsInhaltDrucken() {
    if (!mitAuftrag()) {
        platform::MessageService::warning(kLaufKeineDaten);
        return;
    }
    core::WindowRegistry::open(this, dm_,
                               core::WindowCall{QStringLiteral("TFrmVAKO_AtrInhaltListe"), QStringLiteral("Auftrags-Inhalt"),
                                                {QStringLiteral("u_atrnrs")}, {PAuftragNr->text()}});
}

} // namespace reports
