/*
 * Fills the about dialog's pictures, texts and links once, in its constructor. The description is
 * built by a static method and shown with LF line ends.
 */
#include "shell/aboutwindow.h"

#include "appearance/pictures.h"
#include "platform/version.h"
#include "platform/widgets/uisetup.h"
#include "shell/projectpage.h"
#include "ui_aboutwindow.h"

AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::AboutWindow>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // A little larger than the frame leaves, so the description box and the contact link keep
    // a margin to the window's edges.
    setFixedSize(417 - frameWidth + 5, 311 - frameHeight + 3);

    // Both pictures are made to the sizes their boxes have in the form, so the form decides how
    // large they are.
    m_ui->图片框->setPixmap(Pictures::aboutStrip(m_ui->图片框->size()));
    m_ui->图片框1->setPixmap(Pictures::programIcon(m_ui->图片框1->width()));
    m_ui->标签_共享软件名称文本->setText(QStringLiteral("Ordanu"));
    m_ui->标签_版本文本->setText(QStringLiteral("版本:") + programVersion);
    m_ui->标签_版权所有文本->setText(QStringLiteral("版权所有: Ordanu 开发组"));
    // The edit box breaks lines at LF alone.
    m_ui->版权文本框->setPlainText(
        description().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Each link label's own text from the form is turned into a link through ProjectPage::link.
    for (QLabel *link : {m_ui->超级链接框_1, m_ui->超级链接框_2, m_ui->超级链接框_3,
                         m_ui->超级链接框_4, m_ui->超级链接框_5, m_ui->超级链接框})
        link->setText(ProjectPage::link(link->text()));
    m_ui->说明标签->setText(QStringLiteral("本软件免费使用，欢迎复制传播；请勿用于商业用途。"));
}

AboutWindow::~AboutWindow() = default;

QString AboutWindow::description()
{
    // Each paragraph opens with two spaces as an indent, and paragraphs are joined by CR LF.
    const QString lineBreak = QStringLiteral("\r\n");
    return QStringLiteral("  "
                          "本工具是一款免费，绿色，简洁，易用的家庭记账软件。相比较同类软件，它没有"
                          "冗余的功能，"
                          "仅提供常用的收入，支出的记账功能，并提供查询统计功能。简洁易用，是个人、"
                          "家庭用户的首选。"
                          "软件是单机版，支持多用户使用。") +
           lineBreak +
           QStringLiteral(
               "  "
               "背景图片可更换,多种查询方式,查询结果可导出为Excel和CSV文件，按天、月、年统计功能") +
           lineBreak + QStringLiteral("  作者：Ordanu 开发组") + lineBreak +
           QStringLiteral("  意见和建议请点击下方链接发邮件给作者。");
}
