#pragma once
#include <QDialog>

class QAction;
class QComboBox;
class QTextCharFormat;
class QTextEdit;
class QToolBar;

namespace core { struct TDataModule01; }

namespace contacts {

// What both note editors share: a rich-text area filling the window under a tool bar with save, cut,
// copy, paste, undo, font name, size and bold, italic and underline; the tool bar follows the selection.
class RichEditorBase : public QDialog {
    Q_OBJECT
public:
    QTextEdit* RichEdit1 = nullptr;
    QComboBox* FontName = nullptr;
    QComboBox* FontSize = nullptr;
    QAction *ActSpeichern = nullptr, *ActAusschneiden = nullptr, *ActKopieren = nullptr, *ActEinfuegen = nullptr,
            *ActRueckgaengig = nullptr, *ActFett = nullptr, *ActKursiv = nullptr, *ActUnterstrichen = nullptr,
            *ActSchrift = nullptr;

protected:
    explicit RichEditorBase(QWidget* parent);
    // Loads a file (RTF, or plain text) into the edit area; false with the reason shown.
    bool laden(const QString& datei);
    // Writes the edit area as RTF; false with the reason shown. A file of the data folder `datenOrdner`
    // (as configured) is written through it, its subfolders ("notizen") never through a link.
    bool schreiben(const QString& datei, const QString& datenOrdner);
    QToolBar* ToolBar = nullptr;

private:
    QString nichtGelesen_;   // a file that exists but could not be read: never written over
    void buildUi();
    void formatAnwenden(const QTextCharFormat& format);
    void auswahlGefolgt(const QTextCharFormat& format);
    void schriftDialog();
    void einfuegenPruefen();
};

// "Notiz Erstellen/Ändern": the remark editor. Loads dm.paths.AFileName when shown, "save" writes
// dm.paths.FFileName and closes; closing otherwise drops the changes. A file dropped on it is loaded.
class TFrmRich : public RichEditorBase {
    Q_OBJECT
public:
    explicit TFrmRich(core::TDataModule01& dm, QWidget* parent = nullptr);
    // Opened by name with the arguments AFileName and FFileName; registers the note editor too.
    static void registerWindow();

    void speichern();
    // A dropped file: asks to save pending changes first (Cancel ends, Yes saves and closes).
    void dateiAbgelegt(const QString& datei);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    core::TDataModule01& dm_;
    bool geladen_ = false;
};

// "Notiz Erstellen/Ändern": the record card's note editor for the file u_dokname; text1 and text2 are the
// card's header lines, printed with the note. Asks before unsaved changes are dropped.
class TFrm_a_RichNotiz : public RichEditorBase {
    Q_OBJECT
public:
    TFrm_a_RichNotiz(core::TDataModule01& dm, const QString& u_dokname, const QString& text1, const QString& text2,
                     QWidget* parent = nullptr);
    static void registerWindow();   // arguments u_dokname, text1, text2

    bool modified() const;
    bool speichern();   // false when the file could not be written (the window stays open)
    void drucken();     // the note as stored on disk

    // The close button, Esc and the window's close box: asks when the note was changed.
    void reject() override;

private:
    core::TDataModule01& dm_;
    QString s_dokname, kunde1, kunde2;
};

} // namespace contacts
