#pragma once
// The properties of the template list's selected item: names, size, type, dates, version, the library node
// a link came from, the levels a template holds and a picture of it.

#include <QDialog>
#include <QPixmap>

class QLabel;
class QTableWidget;

class TB_PropertyDialog : public QDialog
{
    Q_OBJECT
public:
    struct Fields
    {
        QString artist, copyright, fileName, type, modified, version, source;
        int size = 0;
        // One row a level: its type indented by its depth, and the frames it exposes.
        std::vector<std::pair<QString, int>> levels;
    };

    explicit TB_PropertyDialog(QWidget* parent);
    void Fill(Fields const& fields, QPixmap const& picture);
    // The element table: a row an element, its type and its frames, each row half the table's usual height.
    void ClearDetailsTable();
    void AddDetailElement(QString const& elementType, int frames);
    QString Text(char const* objectName) const;
    QTableWidget* Details() const { return m_details; }
    QPixmap Picture() const;

private:
    QWidget* m_form = nullptr;
    QTableWidget* m_details = nullptr;
    QLabel* m_picture = nullptr;
};
