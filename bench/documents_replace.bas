' One find/replace over every .docx of a folder, as a user of the office suite would run it:
' open hidden, replace all, store in the same format, close. Ends the office program.
Sub ReplaceInFolder(folder As String, findText As String, replaceText As String)
    Dim names() As String
    Dim count As Integer
    count = 0
    Dim f As String
    f = Dir(folder & "/*.docx")
    Do While f <> ""
        ReDim Preserve names(count)
        names(count) = f
        count = count + 1
        f = Dir()
    Loop
    Dim args(0) As New com.sun.star.beans.PropertyValue
    args(0).Name = "Hidden"
    args(0).Value = True
    Dim i As Integer
    For i = 0 To count - 1
        Dim doc As Object
        doc = StarDesktop.loadComponentFromURL(ConvertToURL(folder & "/" & names(i)), "_blank", 0, args())
        Dim descriptor As Object
        descriptor = doc.createReplaceDescriptor()
        descriptor.SearchString = findText
        descriptor.ReplaceString = replaceText
        doc.replaceAll(descriptor)
        doc.store()
        doc.close(True)
    Next i
    StarDesktop.terminate()
End Sub
