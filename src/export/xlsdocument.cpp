#include "export/xlsdocument.h"

#include "platform/gb18030.h"

using namespace Qt::StringLiterals;

namespace XlsDocument {

namespace {

// Byte for byte what spreadsheet programs expect, down to its oddities (the full-width
// quotation marks, the five declared columns, the undefined class xl24).
const QString headText = uR"template(
<html xmlns:o="urn:schemas-microsoft-com:office:office"
xmlns:x="urn:schemas-microsoft-com:office:excel"
xmlns:u1="“urn:schemas-microsoft-com:office:office”"
xmlns:u2="“urn:schemas-microsoft-com:office:excel”"
xmlns="http://www.w3.org/TR/REC-html40">

<head>
<meta http-equiv=Content-Type content="text/html; charset=GB2312">
<meta name=ProgId content=Excel.Sheet>
<meta name=Generator content="Microsoft Excel 9">
<link rel=File-List href="./4.files/filelist.xml">
<link rel=Edit-Time-Data href="./4.files/editdata.mso">
<link rel=OLE-Object-Data href="./4.files/oledata.mso">
<!--[if gte mso 9]><xml>
 <o:DocumentProperties>
  <o:LastAuthor>kw</o:LastAuthor>
  <o:LastSaved>2002-09-15T15:52:28Z</o:LastSaved>
  <o:Version>9.2812</o:Version>
 </o:DocumentProperties>
</xml><![endif]-->
<style>
<!--
<!-table
 {mso-displayed-decimal-separator:“\.”;
 mso-displayed-thousand-separator:“\,”;}
table
 {mso-displayed-decimal-separator:"\.";
 mso-displayed-thousand-separator:"\,";}
@page
 {margin:1.0in .75in 1.0in .75in;
 mso-header-margin:.5in;
 mso-footer-margin:.5in;}
tr
 {mso-height-source:auto;
 mso-ruby-visibility:none;}
col
 {mso-width-source:auto;
 mso-ruby-visibility:none;}
br
 {mso-data-placement:same-cell;}
.style0
 {mso-number-format:General;
 text-align:general;
 vertical-align:bottom;
 white-space:nowrap;
 mso-rotate:0;
 mso-background-source:auto;
 mso-pattern:auto;
 color:windowtext;
 font-size:12.0pt;
 font-weight:400;
 font-style:normal;
 text-decoration:none;
 font-family:宋体;
 mso-generic-font-family:auto;
 mso-font-charset:134;
 border:none;
 mso-protection:locked visible;
 mso-style-name:常规;
 mso-style-id:0;}
td
 {mso-style-parent:style0;
 padding-top:1px;
 padding-right:1px;
 padding-left:1px;
 mso-ignore:padding;
 color:windowtext;
 font-size:12.0pt;
 font-weight:400;
 font-style:normal;
 text-decoration:none;
 font-family:宋体;
 mso-generic-font-family:auto;
 mso-font-charset:134;
 mso-number-format:General;
 text-align:general;
 vertical-align:bottom;
 border:none;
 mso-background-source:auto;
 mso-pattern:auto;
 mso-protection:locked visible;
 white-space:nowrap;
 mso-rotate:0;}
ruby
 {ruby-align:left;}
rt
 {color:windowtext;
 font-size:9.0pt;
 font-weight:400;
 font-style:normal;
 text-decoration:none;
 font-family:宋体;
 mso-generic-font-family:auto;
 mso-font-charset:134;
 mso-char-type:none;
 display:none;}
-->
</style>
<!--[if gte mso 9]><xml>
 <x:ExcelWorkbook>
  <x:ExcelWorksheets>
   <x:ExcelWorksheet>
    <x:Name>Sheet1</x:Name>
    <x:WorksheetOptions>
     <x:DefaultRowHeight>285</x:DefaultRowHeight>
     <x:Selected/>
     <x:ProtectContents>False</x:ProtectContents>
     <x:ProtectObjects>False</x:ProtectObjects>
     <x:ProtectScenarios>False</x:ProtectScenarios>
    </x:WorksheetOptions>
   </x:ExcelWorksheet>
   <x:ExcelWorksheet>
    <x:Name>Sheet2</x:Name>
    <x:WorksheetOptions>
     <x:DefaultRowHeight>285</x:DefaultRowHeight>
     <x:ProtectContents>False</x:ProtectContents>
     <x:ProtectObjects>False</x:ProtectObjects>
     <x:ProtectScenarios>False</x:ProtectScenarios>
    </x:WorksheetOptions>
   </x:ExcelWorksheet>
   <x:ExcelWorksheet>
    <x:Name>Sheet3</x:Name>
    <x:WorksheetOptions>
     <x:DefaultRowHeight>285</x:DefaultRowHeight>
     <x:ProtectContents>False</x:ProtectContents>
     <x:ProtectObjects>False</x:ProtectObjects>
     <x:ProtectScenarios>False</x:ProtectScenarios>
    </x:WorksheetOptions>
   </x:ExcelWorksheet>
  </x:ExcelWorksheets>
  <x:WindowHeight>9030</x:WindowHeight>
  <x:WindowWidth>14985</x:WindowWidth>
  <x:WindowTopX>120</x:WindowTopX>
  <x:WindowTopY>30</x:WindowTopY>
  <x:ProtectStructure>False</x:ProtectStructure>
  <x:ProtectWindows>False</x:ProtectWindows>
 </x:ExcelWorkbook>
</xml><![endif]--><!--[if gte mso 9]><xml>
 <u1:DocumentProperties>
  <u1:Author>kw</u1:Author>
  <u1:LastAuthor>kw</u1:LastAuthor>
  <u1:Created>2002-09-15T13:04:16Z</u1:Created>
  <u1:LastSaved>2002-09-15T13:17:58Z</u1:LastSaved>
  <u1:Company>DOZ</u1:Company>
  <u1:Version>9.2812</u1:Version>
 </u1:DocumentProperties>
</xml><![endif]--><!--[if gte mso 9]><xml>
 <u1:OfficeDocumentSettings>
  <u1:DownloadComponents/>
  <u1:LocationOfComponents HRef="“file:///G:/msowc.cab”"/>
 </u1:OfficeDocumentSettings>
</xml><![endif]--><!--[if gte mso 9]><xml>
 <u2:ExcelWorkbook>
  <u2:ExcelWorksheets>
   <u2:ExcelWorksheet>
    <u2:Name>Sheet1</u2:Name>
    <u2:WorksheetOptions>
     <u2:DefaultRowHeight>345</u2:DefaultRowHeight>
     <u2:Selected/>
     <u2:ProtectContents>False</u2:ProtectContents>
     <u2:ProtectObjects>False</u2:ProtectObjects>
     <u2:ProtectScenarios>False</u2:ProtectScenarios>
    </u2:WorksheetOptions>
   </u2:ExcelWorksheet>
   <u2:ExcelWorksheet>
    <u2:Name>Sheet2</u2:Name>
    <u2:WorksheetOptions>
     <u2:DefaultRowHeight>285</u2:DefaultRowHeight>
     <u2:ProtectContents>False</u2:ProtectContents>
     <u2:ProtectObjects>False</u2:ProtectObjects>
     <u2:ProtectScenarios>False</u2:ProtectScenarios>
    </u2:WorksheetOptions>
   </u2:ExcelWorksheet>
   <u2:ExcelWorksheet>
    <u2:Name>Sheet3</u2:Name>
    <u2:WorksheetOptions>
     <u2:DefaultRowHeight>285</u2:DefaultRowHeight>
     <u2:Panes>
      <u2:Pane>
       <u2:Number>3</u2:Number>
       <u2:ActiveRow>26</u2:ActiveRow>
       <u2:ActiveCol>2</u2:ActiveCol>
      </u2:Pane>
     </u2:Panes>
     <u2:ProtectContents>False</u2:ProtectContents>
     <u2:ProtectObjects>False</u2:ProtectObjects>
     <u2:ProtectScenarios>False</u2:ProtectScenarios>
    </u2:WorksheetOptions>
   </u2:ExcelWorksheet>
  </u2:ExcelWorksheets>
  <u2:WindowHeight>9255</u2:WindowHeight>
  <u2:WindowWidth>14985</u2:WindowWidth>
  <u2:WindowTopX>120</u2:WindowTopX>
  <u2:WindowTopY>60</u2:WindowTopY>
  <u2:ProtectStructure>False</u2:ProtectStructure>
  <u2:ProtectWindows>False</u2:ProtectWindows>
 </u2:ExcelWorkbook>
</xml><![endif]-->
</head>

<body link=blue vlink=purple>

<table x:str border=0 cellpadding=0 cellspacing=0 width=360 style='border-collapse:
 collapse;table-layout:fixed;width:270pt' u2:str>
 <col width=72 span=5 style='width:54pt'>
)template"_s;

} // namespace

const QByteArray &head()
{
    static const QByteArray bytes = [] {
        QString text = headText.sliced(1); // the line break after the opening delimiter
        text.replace(u'\n', u"\r\n"_s);
        return Gb18030::encode(text);
    }();
    return bytes;
}

QStringList closingLines()
{
    return {u"</table>"_s, QString(), u"</body>"_s, QString(), u"</html>"_s};
}

namespace {

// Appends the markup of a text; the runs between the characters that need markup go in whole.
void appendMarkup(QString &markup, QStringView text)
{
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QStringView replacement;
        switch (text[i].unicode()) {
        case u'&':
            replacement = u"&amp;";
            break;
        case u'<':
            replacement = u"&lt;";
            break;
        case u'>':
            replacement = u"&gt;";
            break;
        case u'\r':
        case u'\n':
            replacement = u"<br>";
            break;
        default:
            continue;
        }
        markup += text.sliced(runStart, i - runStart);
        markup += replacement;
        // CR LF is one line break.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        runStart = i + 1;
    }
    markup += text.sliced(runStart);
}

} // namespace

QString cellMarkup(QStringView text)
{
    QString markup;
    appendMarkup(markup, text);
    return markup;
}

void appendRow(QString &lines, const QStringList &cells)
{
    static const QString rowStart =
        u"<tr height=19 style='mso-height-source:userset;height:14.25pt'>\r\n"_s;
    static const QString firstCell =
        u"<td height=19 class=xl24 width=72 style='height:14.25pt;width:54pt'>"_s;
    static const QString laterCell =
        u"<td class=xl24 width=72 style='border-left:none;width:54pt'>"_s;
    lines += rowStart;
    for (qsizetype column = 0; column < cells.size(); ++column) {
        lines += column == 0 ? firstCell : laterCell;
        appendMarkup(lines, cells[column]);
        lines += u"</td>\r\n"_s;
    }
    lines += u"</tr>\r\n"_s;
}

} // namespace XlsDocument
