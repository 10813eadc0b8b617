/*
 * Declares the dialog in which tasks are selected and lists are made from the selection, with a
 * list archive and mail beside it. The controls are public members, and auswahl() turns their
 * present state into the ListenAuswahl that describes the request. What the constructor takes has
 * counterparts in private members such as sppNr_ and uStatus_, while the object and archive models
 * are reached from outside through accessors.
 */
#pragma once
#include "report/Layout.h"
#include "tasks/SPP_AufgabenLi_Anf.h"

#include <QDialog>
#include <functional>

// Pointers are all this header needs of these Qt classes, so they are only declared; code that
// works with the controls has to include their headers itself.
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeView;
class QStackedWidget;
class QWidget;

namespace core { class DatumFeld; class GridModel; struct TDataModule01; }

namespace tasks {

class BaumModell;

// The task-list request: selects tasks and has lists made for one contractor or for each contractor.
class TFrm_SPP_AufgabenLi_Anf : public QDialog {
    Q_OBJECT
public:
    TFrm_SPP_AufgabenLi_Anf(core::TDataModule01& dm, int SPP_Nr, bool u_alle, const QString& u_gewerk, const QString& u_datvon,
                            const QString& u_datbis, int u_lfdnr001, int u_status, int u_sortierung, QWidget* parent = nullptr);
    ~TFrm_SPP_AufgabenLi_Anf() override;
    static void registerWindow();

    // "&Drucken": the lists of the selection.
    void BtnBerichtClick();
    // The selection as the controls show it now.
    ListenAuswahl auswahl() const;

    // Replaceable for tests: the screen run of a list (true when it was printed).
    std::function<bool(const report::Document&)> zeigeVorschau;

    // Widgets the tests drive.
    QComboBox* CBGewerkname = nullptr;
    // The control pointers start as null and must not be followed before the dialog has built its
    // controls.
    QLabel *lblgewerknr = nullptr, *lblgewerk = nullptr, *lbl_anzspp = nullptr;
    QCheckBox *CBGewerk = nullptr, *CBAlle_SPP = nullptr, *CBAlle_Listen = nullptr, *CBAutoMail = nullptr;
    QCheckBox *CBFK12 = nullptr, *CBFK34 = nullptr, *CBFK56 = nullptr, *CBFKAlle = nullptr;
    core::DatumFeld *DTP_Von = nullptr, *DTP_Bis = nullptr, *DTPTerminVon = nullptr, *DTPTerminBis = nullptr;
    QButtonGroup *RG_AufgabenStatus = nullptr, *RG_Drucker = nullptr, *RGSort = nullptr;
    QPushButton *BtnBericht = nullptr, *BtnListenArchiv = nullptr, *BtnZurueck = nullptr;
    QTreeView* dxDBTreeView1 = nullptr;
    QWidget *PObjektDaten = nullptr, *PListenGrid = nullptr;
    QLineEdit* EdSuch = nullptr;
    QTableView* wwDBGListen = nullptr;
    // The caller gets the dialog's own model, not a copy: a change made through the pointer shows
    // in the dialog.
    core::GridModel* archiv() const { return archiv_; }
    BaumModell* objekte() const { return objekte_; }
    int listenAnzahl() const { return anzahl_; }
    QString letzteDatei() const { return letzteDatei_; }

private:
    void buildUi();
    void Vorlauf();
    void objekteLesen();
    void gewerkeFuellen();
    void gewerkGewaehlt(int index);
    void platzGewaehlt();
    void klasseGeaendert(QCheckBox* box);
    void archivZeigen();
    void archivLesen();
    void archivOeffnen();
    bool Bericht_Druck(int gewerkNr, const QString& gewerk, bool mehrere);
    void mailSenden(const MailEmpfaenger& e, const QString& anhang);
    bool eventFilter(QObject* o, QEvent* e) override;

    // Held by reference, so the data module must outlive the dialog.
    core::TDataModule01& dm_;
    int sppNr_;
    bool uAlle_;
    QString uGewerk_, uDatVon_, uDatBis_;
    int uLfdNr001_, uStatus_;
    bool imVorlauf_ = false;
    bool stop_ = false;
    int anzahl_ = 0;
    int gewerkNr_ = 0;
    QString gewerk_;
    QString ordner_, letzteDatei_;
    QList<GewerkWahl> gewerke_;
    // Held by value, which needs the complete type: SPP_AufgabenLi_Anf.h must stay included above,
    // while BaumModell gets by with a declaration.
    MailEmpfaenger empfaenger_;
    QStackedWidget* seiten_ = nullptr;
    QWidget* auswahlSeite_ = nullptr;
    QLabel *lblPlatz_ = nullptr, *lblOrt_ = nullptr, *lblIdNr_ = nullptr;
    BaumModell* objekte_ = nullptr;
    core::GridModel* archiv_ = nullptr;
};

} // namespace tasks
