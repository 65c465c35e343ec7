-- Every entry with its days to the next occurrence (dni) and years since its date (rocznica),
-- every generated occurrence of cyclic reminders included. "Today" is the local date.
SELECT * FROM (SELECT id, opis, opis2, data, rodzaj, rodzaj2, rok, miesiac, dzien, przyp, data_dodania, usun, zapas1, zapas2, dni, rocznica FROM (SELECT *,
 (CASE WHEN (JULIANDAY(data)-JULIANDAY(date("now","localtime"))+0>0) THEN
  JULIANDAY(data)-JULIANDAY(date("now","localtime"))+0
 ELSE
  (CASE WHEN (((JULIANDAY(date(data,"+"||CAST(strftime("%Y",date("now","localtime"))-strftime("%Y",data) as Text)||" year")))-JULIANDAY(date("now","localtime"))+1)<0) THEN
   (JULIANDAY(date(data,"+"||CAST(strftime("%Y",date("now","localtime"))-strftime("%Y",data)+1 as Text)||" year")))-JULIANDAY(date("now","localtime"))+0
  ELSE
   (((JULIANDAY(date(data,"+"||CAST(strftime("%Y",date("now","localtime"))-strftime("%Y",data) as Text)||" year")))-JULIANDAY(date("now","localtime"))+0))
  END)
 END) as dni,
 strftime("%Y",date("now","localtime"))-strftime("%Y",data) as rocznica
 FROM zyga)) AS lista
