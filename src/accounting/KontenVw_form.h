#pragma once
#include <QDialog>
#include <QTreeWidget>

#include "accounting/KontenVw.h"
#include "core/FeldBindung_form.h"
#include "core/FormBits_form.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace core { struct TDataModule01; }

namespace accounting {

// The tree of accounts: a node dropped on another becomes its child, between two it joins their parent;
// the window writes the move and reads the tree anew, so the tree never shows what was not saved.
class KontenBaum : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
signals:
    void verschoben(qint64 lfdNr, qint64 neueGruppe);
    void loeschTaste();

protected:
    void dropEvent(QDropEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// "VAKO     Kontenrahmen-Verwaltung": the chart of accounts as a tree with the account's form beside it.
class TFrm_KontenVw : public QDialog {
    Q_OBJECT
public:
    TFrm_KontenVw(core::TDataModule01& dm, QWidget* AOwner = nullptr, const QString& u_kontonr = {},
                  const QString& u_kontogruppe = {});
    static void registerWindow();

    QChar status() const { return v_status; }

protected:
    void reject() override;

private:
    void buildUi();
    QWidget* formular();
    QWidget* suchPanel();
    void ladeListe(const QString& positionKonto = {});
    void zeigeKonto(const db::Row& row);
    void leereFelder();
    void setzeStatus(QChar s);
    qint64 aktLfdNr() const;
    KontoEingabe eingabe() const;
    bool eingabeGesichert();

    void markiere(qint64 lfdNr);
    void knotenGewaehlt();
    void anlegen();
    void aendern();
    bool speichern();
    void abbruch();
    void loeschenKnopf();
    void loeschenMenue();
    void loeschenTaste();
    void loesche(qint64 lfdNr);
    void verwendbar();
    void hochstufen();
    void verschieben(qint64 lfdNr, qint64 gruppe);
    void bewegen(core::Richtung r);
    void suchen();
    void suchbegriff();
    void nummerGetippt();
    void nummerVerlassen();
    void menue(const QPoint& p);

    core::TDataModule01& dm_;
    KontenVw konten_;
    QChar v_status = QLatin1Char('B');
    bool b_modified = false, laden_ = false;
    qint64 gezeigt_ = 0;   // LfdNr of the account in the form
    core::GelesenerSatz gelesen_;   // that account as read
    core::FeldBindung bindung_{QStringLiteral("VAKO022")};
    KontoFilter such_;     // the search panel's inputs

    core::Navigator nav_;
    QPushButton* BtnLoeschen = nullptr;
    QLabel *PVStatus = nullptr, *LblVerwendung = nullptr, *LblMandant = nullptr, *LblLfdNr = nullptr, *lblErst = nullptr,
           *lblAend = nullptr, *lblLoe = nullptr;
    QLineEdit *EdSuchbegriff = nullptr, *EdKonto = nullptr, *EdKontoBez = nullptr, *EdAutoKonto = nullptr;
    QCheckBox *CbNurVerwendbar = nullptr, *CbVerwendbar = nullptr, *CbSammel = nullptr, *CbAuto = nullptr, *CbNKW = nullptr,
              *CbNKK = nullptr;
    QComboBox* CbKtoArt = nullptr;
    QPlainTextEdit* MBemerkung = nullptr;
    QTabWidget* PageControl1 = nullptr;
    KontenBaum* TreeKonten = nullptr;
    QFrame* PnlSuche = nullptr;
    QLineEdit *EdSuchKonto = nullptr, *EdSuchBez = nullptr, *EdSuchAuto = nullptr, *EdSuchSammel = nullptr;
};

} // namespace accounting
