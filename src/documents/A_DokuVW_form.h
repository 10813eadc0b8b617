#pragma once
#include <QDialog>
#include <QFile>
#include <functional>

#include "core/FeldBindung_form.h"
#include "db/Connection.h"
#include "documents/A_DokuVW.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class QGroupBox;
class QPdfDocument;
class QPdfView;
class QStackedWidget;

namespace core { struct TDataModule01; class GridModel; class DatumFeld; }

namespace documents {

// What the callers hand the archive form, in the order of its constructor.
struct DokuKontext {
    bool u_ueb = false;
    int u_001 = 0, u_005 = 0, u_010A = 0, u_010 = 0, u_030 = 0, u_030A = 0, u_040 = 0, u_041 = 0;
    QString ueb_artnr, ueb_dokart, ueb_titel;
    int Berecht = 9;
    QString u_zuordnung;   // which catalogue u_030 names ("" object class)
};

// "Dokumenten - Verwaltung": files, links, searches, previews, opens and deletes documents.
class TFrmA_DokuVW : public QDialog {
    Q_OBJECT
public:
    TFrmA_DokuVW(core::TDataModule01& dm, const DokuKontext& k, QWidget* parent = nullptr);
    ~TFrmA_DokuVW() override;
    static void registerWindow();

    QString ueb_dokname;   // stored name of the row last clicked

    // The file dialog; tests answer in its place ("" = cancelled).
    static std::function<QString(QWidget* parent, const QString& ordner)> dateiWahl;
    // The find dialog; "" ends the search.
    static std::function<QString(QWidget* parent)> suchWahl;

    QChar zustand() const { return zustand_; }
    bool vorschauPdf() const;      // the preview shows a PDF
    bool vorschauBild() const;     // the preview shows a picture

protected:
    void reject() override;

private:
    void baue();
    void baueZuordnung(QWidget* host);
    void vorlauf();
    bool zeitraumGut();
    void liesListe(int lfdNrAktuell = 0);
    void filterZuruecksetzen();
    void zeigeZeile(int row);
    void klickZeile(int row);
    void setzeZustand(QChar z);
    void leereDokument();
    void neuesDokument();
    bool neuOhneEingabe() const;   // state "I" with neither a file chosen nor anything typed
    void importieren();
    void speichern();
    void abbrechen();
    void aendern();
    void loeschen();
    void suchen();
    void endeSelektion();
    void check();
    void zeigeVorschau(const QString& pfad, const QString& titel);
    void schliesseVorschau();
    void oeffneDatei();
    void druckeListe();
    DokumentDaten panelDaten() const;
    void ladeLinks(const DokumentDaten& d);
    void pickKontakt();
    void pickPlatz(bool objekt);
    void pickKlasse();
    void pickArtikel();

    core::TDataModule01& dm_;
    DokuKontext k_;
    QChar zustand_ = QLatin1Char('B');
    bool geaendert_ = false, check_ = false;
    QString suchText_;
    QString quelle_;           // the chosen source file of an import
    QString vorschauPfad_;
    QFile vorschauDatei_;   // what the preview reads, open while it is shown
    int aktLfdNr_ = 0;
    db::Row aktZeile_;         // the row of the document shown
    core::GelesenerSatz gelesen_;   // that document as read, for its save
    core::FeldBindung bindung_{QStringLiteral("VAKO091")};
    // link panel values behind the fields
    int l001_ = 0, l010A_ = 0, l010_ = 0, l030_ = 0, l040_ = 0, l041_ = 0;
    QString lArtNr_;
    DokumentDaten zeilenLinks_;   // the links of the row shown
    DokumentDaten linksVorher_;   // the links when the link panel was opened
    bool geaendertVorher_ = false;

    core::GridModel* model_ = nullptr;
    QTableView* GridDok = nullptr;
    QComboBox *CBArtFilter = nullptr, *CBSort = nullptr, *CBDokArt = nullptr;
    core::DatumFeld *EdVon = nullptr, *EdBis = nullptr;
    QLineEdit *EdTitel = nullptr, *EdStichwort = nullptr;
    QLabel *LblAnzahl = nullptr, *LblStatus = nullptr, *LblId = nullptr, *LblOrgName = nullptr, *LblOrgDatum = nullptr,
           *LblUebDatum = nullptr, *LblDateiName = nullptr, *LblOrdner = nullptr, *LblGroesse = nullptr, *LblLinks = nullptr,
           *LblVorschau = nullptr, *LblBild = nullptr;
    QPushButton *BtnImport = nullptr, *BtnAendern = nullptr, *BtnLoeschen = nullptr, *BtnSpeichern = nullptr, *BtnSuchen = nullptr,
                *BtnAbbrechen = nullptr, *BtnZuordnung = nullptr, *BtnCheck = nullptr, *BtnListe = nullptr, *BtnSchliessen = nullptr,
                *BtnEndeSel = nullptr, *BtnVorschauZu = nullptr, *BtnOeffnen = nullptr;
    QGroupBox* PnlZuordnung = nullptr;
    QLineEdit *EdKontakt = nullptr, *EdPlatz = nullptr, *EdObjekt = nullptr, *EdKlasse = nullptr, *EdArtNr = nullptr;
    QList<QPushButton*> zuordnungsKnoepfe_;
    QWidget* PnlVorschau = nullptr;
    QStackedWidget* vorschauStapel_ = nullptr;
    QPdfDocument* pdf_ = nullptr;
    QPdfView* PdfView = nullptr;
};

} // namespace documents
