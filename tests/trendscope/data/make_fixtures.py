#!/usr/bin/python3
"""Writes the small protocol fixtures of the TrendScope tests: text protocols in code page 1251 and
Excel 97-2003 workbooks (python3-xlwt). Run once from this folder; the outputs are committed."""

import datetime
import os
import struct

import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, text):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(text.encode("cp1251"))


def header_line(label, value):
    return ';;;;"%s: %s"\r\n' % (label, value)


def thermodesk_csv():
    text = "\r\n"
    text += header_line("Группа", "Печь 1")
    text += header_line("Устройство", "Зона 1 (адрес 16)")
    text += header_line("Деталь", "Вал 12")
    text += header_line("Операция", "Закалка")
    text += header_line("Исполнитель", "Иванов")
    text += header_line("Примечание", "")
    text += header_line("Время начала процесса", "05.03.2013 / 14:07:09")
    text += "\r\n" + ';;;;"' + "-" * 64 + '"\r\n\r\n'
    text += ';;;;"ДАТА   ВРЕМЯ       ТЕМП1.        ТЕМП2.   ПР  СТ    ФАЗА    НА ФАЗЕ   ОШИБКА"\r\n\r\n'
    text += '05.03.2013 14:07:09 ; 0500,06250 ; 0000,00000;;" 03  02   НАГРЕВ   00:00:16  ------"\r\n'
    text += '05.03.2013 14:07:19 ; 0123,45678 ; 0100,00000;;" 03  02   НАГРЕВ   00:00:26  ------"\r\n'
    text += '05.03.2013 14:07:29 ; 1000,50000 ; 0012,30000;;" 03  03  ВЫДЕРЖКА  00:00:03  ERR 07"\r\n'
    text += '05.03.2013 14:07:39;;;"  ------  --  -- НЕТ ОТВЕТА --------  ------"\r\n'
    write("1010-2013-03-05-14-07-09.csv", text)


def old_layout_txt():
    text = "  Протокол: Печь 7 / зона 2\r\n  Группа: Цех 3\r\n  Деталь: Шестерня\r\n  Программа: 12\r\n"
    text += "  Время начала процесса: 01.02.2010 / 08:00:00\r\n\r\n  ДАТА       ВРЕМЯ     ТЕМП.  ПР СТ  ФАЗА\r\n"
    text += "  01.02.2010 08:00:00   650.5  12 01  НАГРЕВ\r\n"
    text += "  01.02.2010 08:01:00   655.0  12 01  НАГРЕВ\r\n"
    text += "  01.02.2010 08:02:00   ------ -- --  НЕТ ОТВЕТА\r\n"
    text += "  01.02.2010 08:03:00   660.25 12 02  ВЫДЕРЖКА\r\n"
    write("old-layout.txt", text)


def exponent_txt():
    text = "Группа: Лаборатория\r\nДАТА ВРЕМЯ ЗНАЧЕНИЕ\r\n"
    text += "10.10.2011 12:00:00 ; 1.250000e+02 ; 0\r\n"
    text += "10.10.2011 12:00:30 ; -2.5e+01'x\r\n"
    text += "10.10.2011 12:01:00 ; 3.0e+02;\r\n"
    write("exponent.txt", text)


def workbook(name, sheet_name, rows):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet(sheet_name)
    stamp = xlwt.easyxf(num_format_str="dd.mm.yyyy hh:mm:ss")
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            if value is None:
                continue
            if isinstance(value, datetime.datetime):
                sheet.write(r, c, value, stamp)
            else:
                sheet.write(r, c, value)
    book.save(os.path.join(HERE, name))


def workbooks():
    head = ["Дата и время", "Программа", "Шаг", "Температура"]
    workbook("furnace.xls", "furnace", [
        head,
        ["05.03.2013 14:07:09", 3, 2, 500.5],
        ["05.03.2013 14:08:09", 3, 2, None],
        ["05.03.2013 14:09:09", 3, 2, "612.25"],
        [datetime.datetime(2013, 3, 5, 14, 10, 9), 3, 2, -20],
        ["нет даты", 3, 2, 700],
    ])
    workbook("печь-3.xls", "ПЕЧЬ-3", [head, ["01.01.2014 00:00:01", 1, 1, 25]])
    below_zero_xls(head)
    workbook("header-only.xls", "header-only", [head])
    workbook("wrong-sheet.xls", "Лист1", [head, ["05.03.2013 14:07:09", 3, 2, 500]])
    with open(os.path.join(HERE, "furnace.xls"), "rb") as f:
        whole = f.read()
    with open(os.path.join(HERE, "truncated.xls"), "wb") as f:
        f.write(whole[: len(whole) // 3])
    with open(os.path.join(HERE, "huge-rows.xls"), "wb") as f:
        f.write(claiming_rows(whole, 4194304))


def below_zero_xls(head):
    """The temperatures of the writer round-trip test, one a second."""
    values = [-0.5, -3.5, -20.5, 0, 12.3, 1000.5, 1999.99999]
    workbook("below-zero.xls", "below-zero",
             [head] + [["05.03.2013 14:07:%02d" % i, 1, 1, v] for i, v in enumerate(values)])


def claiming_rows(book, rows):
    """The workbook with its sheet's DIMENSIONS record claiming `rows` rows (the library accepts up to
    about four million): what a damaged file may say."""
    data = bytearray(book)
    sector = 1 << struct.unpack_from("<H", data, 0x1E)[0]
    # xlwt writes the Workbook stream first, from sector 0, in one run of sectors.
    pos = sector
    while True:
        kind, length = struct.unpack_from("<HH", data, pos)
        if kind == 0x0200:  # DIMENSIONS: first row, row after the last, first column, column after the last
            struct.pack_into("<I", data, pos + 8, rows)
            return bytes(data)
        pos += 4 + length


if __name__ == "__main__":
    thermodesk_csv()
    old_layout_txt()
    exponent_txt()
    workbooks()
