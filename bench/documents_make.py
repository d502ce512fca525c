#!/usr/bin/env python3
"""Test documents for bench/documents.sh.

documents_make.py docx FOLDER COUNT   COUNT Word documents of about 20 pages each
documents_make.py xlsx FILE MEGABYTES  one workbook of about that many (compressed) megabytes
The find word "Vornix" occurs about every 300 words, now and then split over two runs.
"""
import random
import sys
import zipfile

WORDS = ("alpha beta gamma delta epsilon zeta theta iota kappa lambda mu nu xi omicron pi rho "
         "sigma tau upsilon phi chi psi omega river stone field window garden letter market").split()

CT_DOCX = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
           '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
           '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
           '<Default Extension="xml" ContentType="application/xml"/>'
           '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
           '<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>'
           '</Types>')
RELS = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="{target}"/>'
        '</Relationships>')
DOC_RELS = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
            '</Relationships>')
STYLES = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
          '<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">'
          '<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr></w:rPrDefault></w:docDefaults></w:styles>')


def run(text, bold=False):
    props = '<w:rPr><w:b/></w:rPr>' if bold else ''
    return '<w:r>%s<w:t xml:space="preserve">%s</w:t></w:r>' % (props, text)


def paragraph(rng, counter):
    runs, words = [], []
    for _ in range(rng.randint(40, 70)):
        counter[0] += 1
        if counter[0] % 300 == 0:
            if rng.random() < 0.3:
                runs.append(run(' '.join(words) + ' Vor'))
                words = []
                runs.append(run('nix', bold=True))
                words.append('')
                continue
            words.append('Vornix')
        else:
            words.append(rng.choice(WORDS))
        if rng.random() < 0.08:
            runs.append(run(' '.join(words) + ' ', bold=rng.random() < 0.5))
            words = []
    runs.append(run(' '.join(words)))
    return '<w:p><w:pPr><w:spacing w:after="120"/></w:pPr>%s</w:p>' % ''.join(runs)


def docx(path, seed):
    rng = random.Random(seed)
    counter = [0]
    body = ''.join(paragraph(rng, counter) for _ in range(180))   # about 10 000 words
    document = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>%s'
                '<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr></w:body></w:document>' % body)
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml', CT_DOCX)
        z.writestr('_rels/.rels', RELS.format(target='word/document.xml'))
        z.writestr('word/_rels/document.xml.rels', DOC_RELS)
        z.writestr('word/document.xml', document)
        z.writestr('word/styles.xml', STYLES)


def xlsx(path, megabytes):
    rng = random.Random(1)
    ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
    strings = [' '.join(rng.choice(WORDS) for _ in range(3)) + ' %06d' % i for i in range(200000)]
    for i in range(0, len(strings), 97):
        strings[i] += ' Vornix'
    target = megabytes * 1024 * 1024
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml',
                   '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                   '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                   '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
                   '</Types>')
        z.writestr('_rels/.rels', RELS.format(target='xl/workbook.xml'))
        z.writestr('xl/_rels/workbook.xml.rels',
                   '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
                   '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
                   '</Relationships>')
        z.writestr('xl/workbook.xml', '<?xml version="1.0" encoding="UTF-8"?><workbook %s '
                   'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>'
                   '<sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>' % ns)
        z.writestr('xl/sharedStrings.xml', '<?xml version="1.0" encoding="UTF-8"?><sst %s count="0" uniqueCount="%d">%s</sst>'
                   % (ns, len(strings), ''.join('<si><t>%s</t></si>' % s for s in strings)))
        with z.open('xl/worksheets/sheet1.xml', 'w', force_zip64=True) as sheet:
            sheet.write(('<?xml version="1.0" encoding="UTF-8"?><worksheet %s><sheetData>' % ns).encode())
            row = 0
            chunk = []
            while True:
                row += 1
                chunk.append('<row r="%d"><c r="A%d" t="s"><v>%d</v></c><c r="B%d"><v>%d.%d</v></c>'
                             '<c r="C%d" t="s"><v>%d</v></c></row>'
                             % (row, row, rng.randrange(len(strings)), row, rng.randrange(10 ** 6), rng.randrange(100),
                                row, rng.randrange(len(strings))))
                if row % 20000 == 0:
                    sheet.write(''.join(chunk).encode())
                    chunk = []
                    if z.fp.tell() >= target:
                        break
            sheet.write((''.join(chunk) + '</sheetData></worksheet>').encode())


if __name__ == '__main__':
    kind = sys.argv[1]
    if kind == 'docx':
        for i in range(int(sys.argv[3])):
            docx('%s/doc%03d.docx' % (sys.argv[2], i), i)
    else:
        xlsx(sys.argv[2], int(sys.argv[3]))
