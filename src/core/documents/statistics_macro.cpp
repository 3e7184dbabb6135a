/*
 * Holds the StarBasic source installed as Module1 in each profile. DocumentStatistics opens the
 * list file named by one environment variable, loads each non-empty line's document read-only, may
 * count pages and lines by walking the view cursor down, may store a Word 2007 XML copy, and
 * appends a result line to the file named by the other variable. Each result is appended and the
 * file closed at once, so the reader can take progress while the office still runs; the office is
 * terminated at the end or after an error.
 */
#include "core/documents/statistics_macro.h"

namespace pv {

// MacroExecutionMode 0 and UpdateDocMode 0 keep a loaded document's own macros and link updates
// from running. Lines are counted from 1 and rise with each change of the view cursor's vertical
// position as it moves down one line at a time. Error texts go through OneLine, which turns CR and
// LF into spaces, so a reason never breaks the one-result-per-line format. Indices count only
// non-empty list lines; the reader writes none that are empty, so they match its job order.
QString statisticsMacroSource() {
    // A Basic run-time error that is not handled opens an invisible dialog and hangs a headless
    // office, so every routine handles its errors and the caller also has a time-out.
    return QStringLiteral(R"BASIC(REM  Document statistics for Parlevox Transcriptionist.

Sub DocumentStatistics
    On Error GoTo Failed
    Dim listNumber As Integer, lineText As String, index As Long
    listNumber = FreeFile
    Open Environ("PARLEVOX_STATISTICS_LIST") For Input As #listNumber
    index = 0
    Do While Not EOF(listNumber)
        Line Input #listNumber, lineText
        If lineText <> "" Then
            WriteResult(index & Chr(9) & StatisticsOf(Split(lineText, Chr(9))))
            index = index + 1
        End If
    Loop
    Close #listNumber
    WriteResult("END")
    StarDesktop.terminate()
    Exit Sub
Failed:
    WriteResult("ABORTED" & Chr(9) & OneLine(Error$))
    StarDesktop.terminate()
End Sub

Function StatisticsOf(fields) As String
    Dim document As Object, pages As String, lines As String, lineCount As Long, lineTop As Long
    Dim loading(2) As New com.sun.star.beans.PropertyValue
    Dim saving(0) As New com.sun.star.beans.PropertyValue
    On Error GoTo Failed
    loading(0).Name = "ReadOnly" : loading(0).Value = True
    loading(1).Name = "MacroExecutionMode" : loading(1).Value = 0
    loading(2).Name = "UpdateDocMode" : loading(2).Value = 0
    document = StarDesktop.loadComponentFromURL(fields(0), "_blank", 0, loading())
    If IsNull(document) Then
        StatisticsOf = "FAILED" & Chr(9) & "The document could not be loaded."
        Exit Function
    End If
    pages = "-"
    lines = "-"
    If fields(2) = "1" Then
        pages = CStr(document.getCurrentController().PageCount)
        Dim cursor As Object
        cursor = document.getCurrentController().getViewCursor()
        cursor.gotoStart(False)
        lineCount = 1
        lineTop = cursor.getPosition().Y
        Do While cursor.goDown(1, False)
            REM  Down on the last line only moves to its end: no new line.
            If cursor.getPosition().Y <> lineTop Then
                lineCount = lineCount + 1
                lineTop = cursor.getPosition().Y
            End If
        Loop
        lines = CStr(lineCount)
    End If
    If fields(1) <> "-" Then
        saving(0).Name = "FilterName" : saving(0).Value = "MS Word 2007 XML"
        document.storeToURL(fields(1), saving())
    End If
    document.close(True)
    StatisticsOf = "OK" & Chr(9) & pages & Chr(9) & lines
    Exit Function
Failed:
    StatisticsOf = "FAILED" & Chr(9) & OneLine(Error$)
End Function

Sub WriteResult(text As String)
    Dim resultNumber As Integer
    resultNumber = FreeFile
    Open Environ("PARLEVOX_STATISTICS_RESULT") For Append As #resultNumber
    Print #resultNumber, text
    Close #resultNumber
End Sub

Function OneLine(text As String) As String
    OneLine = Join(Split(Join(Split(text, Chr(13)), " "), Chr(10)), " ")
End Function
)BASIC");
}

} // namespace pv
