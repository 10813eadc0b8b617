#pragma once
#include <QDate>
#include <QPointer>
#include <QWidget>

#include "contacts/VAKO_Kartei.h"
#include "contacts/VAKO_Kartei_Fakt.h"
#include "core/FeldBindung_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QGroupBox;

namespace core { struct TDataModule01; }

namespace contacts {

// The fields of the billing grid's columns, in order.
QStringList faktSpaltenFelder();

// Where the position texts panel goes for a right-hand click at `klick` (window coordinates): beside the
// click (left of it when there is no room on the right), kept inside the window.
QRect zTextGeometrie(const QPoint& klick, const QSize& groesse, const QSize& fenster);

// The pick lists of the card that the billing input asks for.
enum class FaktPick { Personal, Auftrag };

// The billing side of the record card in the business databases: the position grid (right-hand side) and
// the billing input with its texts panel and re-billing panel (lower part, mode 'F'). The card places both
// widgets; the panel itself stays hidden and only owns them.
class KarteiFaktPanel : public QWidget {
    Q_OBJECT
public:
    explicit KarteiFaktPanel(core::TDataModule01& dm, QWidget* parent = nullptr);

    QWidget* grid();                       // wwDBG060
    QWidget* input();                      // PFaktEingabe + PZText + PAlt2Neu
    void setFilter(const FaktFilter& f);   // and reload
    void reload();
    void resetInput(bool presets);
    void setRememberedDate(const QDate& d);   // the shared date preset of both inputs
    // The card's remembered staff member and order: presets of a new position.
    void setRememberedStaff(int lfdNr005, const QString& name);
    void setRememberedOrder(const QString& atrNr, const QString& bezeichnung);
    // Full access, change or write right of the card: "Speichern" may be enabled.
    void setDarfSchreiben(bool on) { darfSchreiben_ = on; }
    db::Rows rows() const;                 // what the grid shows, for the list print
    int anzahl() const;                    // the rows of the grid, counted
    const FaktFilter& filter() const { return filter_; }

    // The input's state and the buttons' actions, for the card and for tests.
    FaktEingabe eingabe() const;
    void setEingabe(const FaktEingabe& e);
    bool oeffnen(int lfdNr);                  // double-click on a position
    // Right-hand click on a position at `klick` (global): its texts beside the click.
    void zeigeTexte(int lfdNr, const QPoint& klick);
    void speichern();                         // "Speichern"
    void loeschen();                          // "LÖSCHEN"
    void verwerfen();                         // "Eingabe verwerfen"
    void altNeuStarten();                     // "Alt->Neu"
    void altNeuRechnungWaehlen(int index);    // a choice in the invoice box
    void altNeuUebernehmen();                 // "Übernehmen"
    void altNeuAbbrechen();                   // "Abbrechen"
    bool altNeuLaeuft() const { return altNeu_; }
    // A row taken from the card's pick lists: the staff field and its name label, the order field and its label.
    void setStaffFeld(int lfdNr005, const QString& persNr, const QString& name);
    void setAuftragFeld(const QString& atrNr, const QString& bezeichnung);
    // The card's pick list popup: leaving a field for it checks nothing.
    void setPickliste(QWidget* popup) { externePickliste_ = popup; }
    QChar editState() const { return current_ ? QLatin1Char('E') : QLatin1Char('B'); }

signals:
    void changed();                           // a position was saved or deleted (GlModify set)
    void rememberedDateChanged(const QDate& d);
    void getippt();                 // a field of the billing input was typed into
    void verwerfenAngefordert();    // "Eingabe verwerfen" was pressed
    void oeffnenAngefordert(int lfdNr);   // a position was double-clicked
    // The staff or order field needs the card's pick list, placed beside `feld`.
    void pickRequested(contacts::FaktPick liste, QLineEdit* feld, const QString& filter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGrid();
    QWidget* buildInput();
    QWidget* buildZText();
    QWidget* buildAlt2Neu();
    void connectInput();
    void fillGrid();
    void artikelPruefung(bool exakt, bool preis);
    void artikelAnzeigen(const ArtikelPruefung& p, bool preis, bool nurTexte = false);
    void artikelWaehlen(const QString& artNr);
    void zeigePickliste(const QString& prefix);
    void mwstPruefen();
    void staffPruefen();
    bool atrPruefen(bool meldung);
    void zeigeZText(const QRect& geometrie);
    void zeigeZTextOberhalb();   // "Zusatz-Text": above the lower part
    void bruttoFarbe();
    void setDatum(const QDate& d);
    QDate datum() const;
    void altNeuNaechste();

    core::TDataModule01& dm_;
    FaktFilter filter_;
    QDate remDate_;
    int remStaff_ = 0;
    QString remStaffName_, remAtrNr_ = QStringLiteral("0"), remAtrBez_;
    int current_ = 0;    // opened position, 0 = none (edit state 'B')
    FaktGelesen gelesen_;   // the opened position as read, for its save
    core::FeldBindung bindung_{QStringLiteral("VAKO060")};
    int staff_ = 0;      // sel_lfdnr005
    QString vorbelegt_;  // the article whose price, rate and texts the input was preset with
    bool darfSchreiben_ = true;
    KarteiPicklisten picklisten_{dm_};
    QPointer<QWidget> externePickliste_;

    QPointer<QWidget> gridBox_, inputBox_;
    QTableView* view_ = nullptr;
    core::GridModel* model_ = nullptr;
    QLabel* countLabel_ = nullptr;

    QLineEdit *edLDat_ = nullptr, *edArtikel_ = nullptr, *edBetrag_ = nullptr, *edAnzahl_ = nullptr, *edFaktor_ = nullptr,
              *edMWSt_ = nullptr, *edMANr_ = nullptr, *edAtrNr_ = nullptr, *edReNr_ = nullptr;
    QLabel *lblArtKText_ = nullptr, *lblArtLText_ = nullptr, *lblMAName_ = nullptr, *lblAtrBez_ = nullptr,
           *lblAbNr_ = nullptr, *lblReNr_ = nullptr, *lblLsNr_ = nullptr, *lblAngNr_ = nullptr;
    QComboBox* cbStatus_ = nullptr;
    QCheckBox *cbZText_ = nullptr, *cbBrutto_ = nullptr;
    QPushButton *btnSpeichern_ = nullptr, *btnLoeschen_ = nullptr, *btnVerwerfen_ = nullptr, *btnAlt2Neu_ = nullptr;
    QListView* pickList_ = nullptr;   // the articles whose number starts as typed
    core::GridModel* artikel_ = nullptr;

    QGroupBox* pZText_ = nullptr;
    QLabel* lblZTextKopf_ = nullptr;
    QPlainTextEdit *mFixText_ = nullptr, *mVarText_ = nullptr;

    QGroupBox* pAlt2Neu_ = nullptr;
    QComboBox* cbReNrAlt2Neu_ = nullptr;
    QLineEdit* edDatumAlt2Neu_ = nullptr;
    QListWidget* clbAlt2Neu_ = nullptr;
    QPushButton *btnOkAlt2Neu_ = nullptr, *btnCancelAlt2Neu_ = nullptr;
    QList<db::Row> altZeilen_;   // the positions behind the check list's lines
    bool altNeu_ = false;
    // The check list line of the position the run prepared in the input, -1 when none: it leaves the run
    // when saved or skipped, not when another position is opened over it.
    int altVorbereitet_ = -1;
    void altNeuErledigt();
};

} // namespace contacts
