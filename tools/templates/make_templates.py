#!/usr/bin/python3
"""Writes the report templates the client ships: two report types and the blank master that
new templates are copied from. Standard library only.

The report templates are merge documents as a word processor saves them: the thirteen header
fields as merge fields (most as complex fields whose instruction is split over several runs,
with the \\* MERGEFORMAT switch, a few as simple fields), a data-source link in the settings,
the patient's name in the page header and "Page X of Y" in the footer.

    make_templates.py OUTPUT_FOLDER     writes the three files into the folder
"""

import os
import sys
import zipfile

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PACKAGE_RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
DECLARATION = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'

REPORT_TYPES = {
    "Discharge Summary": ["ADMISSION DIAGNOSIS", "DISCHARGE DIAGNOSIS", "HISTORY OF PRESENT ILLNESS",
                          "HOSPITAL COURSE", "DISCHARGE MEDICATIONS", "FOLLOW-UP"],
    "History and Physical": ["CHIEF COMPLAINT", "HISTORY OF PRESENT ILLNESS", "PAST MEDICAL HISTORY",
                             "MEDICATIONS", "ALLERGIES", "PHYSICAL EXAMINATION",
                             "ASSESSMENT AND PLAN"],
}
MASTER = "Master"

# Fields written as simple fields; every other one is a complex field.
SIMPLE_FIELDS = {"Account", "ReportType", "MiscField2"}


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def run_properties(bold=False, size=None, font=None, caps=False, no_proof=False):
    parts = []
    if font:
        parts.append('<w:rFonts w:ascii="%s" w:hAnsi="%s" w:cs="%s"/>' % (font, font, font))
    if bold:
        parts.append("<w:b/>")
    if caps:
        parts.append("<w:caps/>")
    if size:
        parts.append('<w:sz w:val="%d"/><w:szCs w:val="%d"/>' % (size * 2, size * 2))
    if no_proof:
        parts.append("<w:noProof/>")
    return "<w:rPr>%s</w:rPr>" % "".join(parts) if parts else ""


def text_run(text, **formatting):
    return '<w:r>%s<w:t xml:space="preserve">%s</w:t></w:r>' % (run_properties(**formatting),
                                                                 escape(text))


def merge_field(name, **formatting):
    """A merge field the way a word processor saves one it inserted."""
    properties = run_properties(**formatting)
    # The shown result is marked as not to be proofread.
    result = '<w:r>%s<w:t>\u00ab%s\u00bb</w:t></w:r>' % (run_properties(no_proof=True, **formatting),
                                                         escape(name))
    if name in SIMPLE_FIELDS:
        return '<w:fldSimple w:instr=" MERGEFIELD %s ">%s</w:fldSimple>' % (name, result)
    # The instruction split the way an editor leaves it after the name was typed in pieces.
    middle = len(name) // 2
    pieces = [" MERGEFIELD ", name[:middle], name[middle:], " \\* MERGEFORMAT "]
    return "".join(
        ['<w:r>%s<w:fldChar w:fldCharType="begin"/></w:r>' % properties]
        + ['<w:r>%s<w:instrText xml:space="preserve">%s</w:instrText></w:r>' % (properties, p)
           for p in pieces]
        + ['<w:r>%s<w:fldChar w:fldCharType="separate"/></w:r>' % properties, result,
           '<w:r>%s<w:fldChar w:fldCharType="end"/></w:r>' % properties])


def page_field(instruction, shown, **formatting):
    properties = run_properties(**formatting)
    return ('<w:r>%s<w:fldChar w:fldCharType="begin"/></w:r>'
            '<w:r>%s<w:instrText xml:space="preserve"> %s </w:instrText></w:r>'
            '<w:r>%s<w:fldChar w:fldCharType="separate"/></w:r>'
            '<w:r>%s<w:t>%s</w:t></w:r>'
            '<w:r>%s<w:fldChar w:fldCharType="end"/></w:r>' % (
                properties, properties, instruction, properties, properties, shown, properties))


def paragraph(content, style=None, align=None, spacing_after=None, keep_next=False):
    properties = []
    if style:
        properties.append('<w:pStyle w:val="%s"/>' % style)
    if keep_next:
        properties.append("<w:keepNext/>")
    if spacing_after is not None:
        properties.append('<w:spacing w:after="%d"/>' % spacing_after)
    if align:
        properties.append('<w:jc w:val="%s"/>' % align)
    pPr = "<w:pPr>%s</w:pPr>" % "".join(properties) if properties else ""
    return "<w:p>%s%s</w:p>" % (pPr, content)


def table(rows):
    """Label and value cells with a thin grid, as a patient block is laid out."""
    border = '<w:%s w:val="single" w:sz="4" w:space="0" w:color="808080"/>'
    borders = "".join(border % side for side in
                      ("top", "left", "bottom", "right", "insideH", "insideV"))
    grid = '<w:tblGrid><w:gridCol w:w="2880"/><w:gridCol w:w="6480"/></w:tblGrid>'
    body = []
    for label, value in rows:
        cells = ('<w:tc><w:tcPr><w:tcW w:w="2880" w:type="dxa"/><w:shd w:val="clear" '
                 'w:color="auto" w:fill="E7E6E6"/></w:tcPr>%s</w:tc>'
                 '<w:tc><w:tcPr><w:tcW w:w="6480" w:type="dxa"/></w:tcPr>%s</w:tc>') % (
                     paragraph(text_run(label, bold=True, font="Arial", size=10), spacing_after=0),
                     paragraph(value, spacing_after=0))
        body.append("<w:tr>%s</w:tr>" % cells)
    return ('<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblW w:w="9360" w:type="dxa"/>'
            '<w:tblBorders>%s</w:tblBorders><w:tblLook w:val="04A0"/></w:tblPr>%s%s</w:tbl>'
            % (borders, grid, "".join(body)))


def section_properties(with_header_footer):
    references = ('<w:headerReference w:type="default" r:id="rIdHeader"/>'
                  '<w:footerReference w:type="default" r:id="rIdFooter"/>'
                  if with_header_footer else "")
    return ('<w:sectPr>%s<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" '
            'w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/>'
            '</w:sectPr>' % references)


def report_body(title, headings):
    field = merge_field
    parts = [
        paragraph(text_run(title.upper()), style="Title", align="center"),
        paragraph(field("Account", font="Arial", size=10) + text_run(" \u2013 ", font="Arial", size=10)
                  + field("ReportType", font="Arial", size=10), align="center"),
        table([
            ("Patient", field("PatientLastName", bold=True) + text_run(", ", bold=True)
             + field("PatientFirstName", bold=True)),
            ("Medical record no.", field("MedRecNo")),
            ("Patient no.", field("PatientNo")),
            ("Visit date", field("VisitDate")),
            ("Report date", field("ReportDate")),
            ("Dictating physician", field("DictatingPhysician")),
            ("Attending physician", field("AttendingPhysician")),
        ]),
        paragraph(""),
    ]
    for heading in headings:
        parts.append(paragraph(text_run(heading), style="Heading1", keep_next=True))
        parts.append(paragraph(""))
    parts += [
        paragraph(""),
        paragraph(text_run("_" * 36)),
        paragraph(field("DictatingPhysician"), spacing_after=0),
        paragraph(text_run("Electronically signed", font="Arial", size=9), spacing_after=240),
        paragraph(text_run("D: ") + field("VisitDate") + text_run("   T: ") + field("ReportDate")
                  + text_run(" / ") + field("TransInitials"), style="Small"),
        paragraph(field("MiscField1") + text_run(" ") + field("MiscField2"), style="Small"),
        paragraph(text_run("cc: ") + field("AttendingPhysician"), style="Small"),
    ]
    return "".join(parts)


def document_xml(body, with_header_footer):
    return (DECLARATION + '<w:document xmlns:w="%s" xmlns:r="%s"><w:body>%s%s</w:body>'
            '</w:document>' % (W, R, body, section_properties(with_header_footer)))


def header_xml():
    content = paragraph(
        text_run("PATIENT: ", bold=True, font="Arial", size=9)
        + merge_field("PatientLastName", font="Arial", size=9)
        + text_run(", ", font="Arial", size=9)
        + merge_field("PatientFirstName", font="Arial", size=9)
        + text_run("\tMRN: ", font="Arial", size=9)
        + merge_field("MedRecNo", font="Arial", size=9), style="Header")
    return DECLARATION + '<w:hdr xmlns:w="%s" xmlns:r="%s">%s</w:hdr>' % (W, R, content)


def footer_xml():
    small = {"font": "Arial", "size": 9}
    content = paragraph(
        text_run("Page ", **small) + page_field("PAGE", "1", **small) + text_run(" of ", **small)
        + page_field("NUMPAGES", "1", **small), style="Footer", align="center")
    return DECLARATION + '<w:ftr xmlns:w="%s" xmlns:r="%s">%s</w:ftr>' % (W, R, content)


def styles_xml():
    def style(identifier, name, run, paragraph_properties="", based_on="Normal", kind="paragraph"):
        based = '<w:basedOn w:val="%s"/>' % based_on if based_on else ""
        return ('<w:style w:type="%s" w:styleId="%s"><w:name w:val="%s"/>%s<w:qFormat/>'
                '<w:pPr>%s</w:pPr><w:rPr>%s</w:rPr></w:style>' % (
                    kind, identifier, name, based, paragraph_properties, run))
    defaults = ('<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman" '
                'w:hAnsi="Times New Roman" w:cs="Times New Roman" w:eastAsia="Times New Roman"/>'
                '<w:sz w:val="22"/><w:szCs w:val="22"/><w:lang w:val="en-US"/></w:rPr>'
                '</w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after="120" w:line="259" '
                'w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>')
    arial = '<w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/>'
    styles = [
        '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/>'
        '<w:qFormat/></w:style>',
        style("Title", "Title", arial + '<w:b/><w:sz w:val="32"/><w:szCs w:val="32"/>',
              '<w:spacing w:after="240"/><w:jc w:val="center"/>'),
        style("Heading1", "heading 1", arial + '<w:b/><w:sz w:val="24"/><w:szCs w:val="24"/>',
              '<w:keepNext/><w:spacing w:before="240" w:after="60"/><w:outlineLvl w:val="0"/>'),
        style("Header", "header", arial + '<w:sz w:val="18"/>',
              '<w:tabs><w:tab w:val="right" w:pos="9360"/></w:tabs><w:spacing w:after="0"/>'),
        style("Footer", "footer", arial + '<w:sz w:val="18"/>', '<w:spacing w:after="0"/>'),
        style("Small", "Small", '<w:sz w:val="18"/><w:szCs w:val="18"/>',
              '<w:spacing w:after="0"/>'),
        '<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/>'
        '<w:tblPr><w:tblCellMar><w:left w:w="108" w:type="dxa"/><w:right w:w="108" w:type="dxa"/>'
        '</w:tblCellMar></w:tblPr></w:style>',
    ]
    return DECLARATION + '<w:styles xmlns:w="%s">%s%s</w:styles>' % (W, defaults, "".join(styles))


def settings_xml(merge_template):
    # The data-source link a word processor stores in a merge document.
    mail_merge = ('<w:mailMerge><w:mainDocumentType w:val="formLetters"/><w:linkToQuery/>'
                  '<w:dataType w:val="textFile"/><w:connectString w:val=""/>'
                  '<w:query w:val="SELECT * FROM C:\\Parlevox\\Headers\\Header.hdr"/>'
                  '<w:dataSource r:id="rIdSource"/><w:viewMergedData/></w:mailMerge>'
                  if merge_template else "")
    return (DECLARATION + '<w:settings xmlns:w="%s" xmlns:r="%s">%s<w:defaultTabStop w:val="720"/>'
            '<w:characterSpacingControl w:val="doNotCompress"/><w:compat><w:compatSetting '
            'w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" '
            'w:val="15"/></w:compat></w:settings>' % (W, R, mail_merge))


def relationships(entries):
    return (DECLARATION + '<Relationships xmlns="%s">%s</Relationships>' % (PACKAGE_RELS, "".join(
        '<Relationship Id="%s" Type="%s" Target="%s"%s/>' % (
            identifier, kind, target, ' TargetMode="External"' if external else "")
        for identifier, kind, target, external in entries)))


def content_types(with_header_footer):
    main = "application/vnd.openxmlformats-officedocument.wordprocessingml."
    overrides = [("/word/document.xml", main + "document.main+xml"),
                 ("/word/styles.xml", main + "styles+xml"),
                 ("/word/settings.xml", main + "settings+xml"),
                 ("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"),
                 ("/docProps/app.xml",
                  "application/vnd.openxmlformats-officedocument.extended-properties+xml")]
    if with_header_footer:
        overrides += [("/word/header1.xml", main + "header+xml"),
                      ("/word/footer1.xml", main + "footer+xml")]
    return (DECLARATION + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/'
            'content-types"><Default Extension="rels" ContentType="application/vnd.'
            'openxmlformats-package.relationships+xml"/><Default Extension="xml" '
            'ContentType="application/xml"/>%s</Types>' % "".join(
                '<Override PartName="%s" ContentType="%s"/>' % entry for entry in overrides))


def core_xml(title):
    # The template's own dates; a merged document gets its own creation date.
    return (DECLARATION + '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/'
            '2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" '
            'xmlns:dcterms="http://purl.org/dc/terms/" xmlns:dcmitype="http://purl.org/dc/dcmitype/"'
            ' xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:title>%s</dc:title>'
            '<dc:creator>Parlevox</dc:creator><dcterms:created xsi:type="dcterms:W3CDTF">'
            '2020-01-06T09:00:00Z</dcterms:created><dcterms:modified xsi:type="dcterms:W3CDTF">'
            '2020-01-06T09:00:00Z</dcterms:modified></cp:coreProperties>' % escape(title))


def app_xml():
    # Counts as the template had them when saved; they describe the template only.
    return (DECLARATION + '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/'
            'extended-properties"><Template>Normal.dotm</Template><Pages>1</Pages><Words>92</Words>'
            '<Characters>610</Characters><Application>Parlevox</Application><Lines>24</Lines>'
            '<Paragraphs>22</Paragraphs><CharactersWithSpaces>680</CharactersWithSpaces>'
            '</Properties>')


def write_docx(path, title, body, merge_template):
    with_header_footer = merge_template
    document_relationships = [("rIdStyles", REL + "styles", "styles.xml", False),
                              ("rIdSettings", REL + "settings", "settings.xml", False)]
    if with_header_footer:
        document_relationships += [("rIdHeader", REL + "header", "header1.xml", False),
                                   ("rIdFooter", REL + "footer", "footer1.xml", False)]
    parts = [
        ("[Content_Types].xml", content_types(with_header_footer)),
        ("_rels/.rels", relationships([
            ("rId1", REL + "officeDocument", "word/document.xml", False),
            ("rId2", PACKAGE_RELS + "/metadata/core-properties", "docProps/core.xml", False),
            ("rId3", REL + "extended-properties", "docProps/app.xml", False)])),
        ("word/document.xml", document_xml(body, with_header_footer)),
        ("word/_rels/document.xml.rels", relationships(document_relationships)),
        ("word/styles.xml", styles_xml()),
        ("word/settings.xml", settings_xml(merge_template)),
        ("docProps/core.xml", core_xml(title)),
        ("docProps/app.xml", app_xml()),
    ]
    if with_header_footer:
        parts += [("word/header1.xml", header_xml()), ("word/footer1.xml", footer_xml())]
    if merge_template:
        parts.append(("word/_rels/settings.xml.rels", relationships([
            ("rIdSource", REL + "mailMergeSource",
             "file:///C:\\Parlevox\\Headers\\Header.hdr", True)])))
    temporary = path + ".part"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED) as package:
        for name, content in parts:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 6, 9, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            package.writestr(info, content.encode("utf-8"))
    os.replace(temporary, path)


def write_report_template(path, report_type):
    write_docx(path, report_type, report_body(report_type, REPORT_TYPES[report_type]), True)


def write_master(path):
    write_docx(path, MASTER, paragraph(""), False)


def write_all(folder):
    """Writes every shipped template into the folder; returns the paths written."""
    os.makedirs(folder, exist_ok=True)
    written = []
    for report_type in REPORT_TYPES:
        path = os.path.join(folder, report_type + ".docx")
        write_report_template(path, report_type)
        written.append(path)
    master = os.path.join(folder, MASTER + ".docx")
    write_master(master)
    written.append(master)
    return written


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write_all(sys.argv[1])


if __name__ == "__main__":
    main()
