-- Every entry with its days to the next occurrence (dni) and years since its date (rocznica),
-- every generated occurrence of cyclic reminders included. "Today" is the local date.
-- dni counts to the day of the date in this year, or in the next year once the day of this year
-- is two or more days past (-1 on the day after). 29 February falls on 28 February in a common
-- year, and on 1 January an entry of 31 December is one of yesterday (-1).
-- The values of today are computed once (kt_dzis): kt_1sty is 1 on 1 January. For a plain
-- "yyyy-mm-dd" date the program function kt_dni counts the days by the same rules in one call; it
-- gives NULL for any other value, so only those rows (few) go on to the long expression. kt_lata
-- likewise gives the years since such a date, without parsing it as a date. A date in 1604 has no
-- year (name days, birthdays whose year is not known): its rocznica is NULL (kt_lata_1604 is the
-- years since 1604).
-- Comments here hold no apostrophe: the program binds values into this text.
WITH kt_dzis AS MATERIALIZED (SELECT date("now","localtime") AS kt_d, JULIANDAY(date("now","localtime")) AS kt_t,
 strftime("%Y",date("now","localtime")) AS kt_y,
 strftime("%m-%d",date("now","localtime"))="01-01" AS kt_1sty,
 strftime("%Y",date("now","localtime"))-1604 AS kt_lata_1604)
SELECT * FROM (SELECT id, opis, opis2, data, rodzaj, rodzaj2, rok, miesiac, dzien, przyp, data_dodania, usun, zapas1, zapas2,
 coalesce(kt_dni(data, kt_d), CASE WHEN data GLOB "[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]" THEN NULL
 ELSE
  (CASE WHEN (JULIANDAY(data)-kt_t+0>0) THEN
   JULIANDAY(data)-kt_t+0
  WHEN kt_1sty AND substr(data,6,5)="12-31" THEN -1.0
  WHEN JULIANDAY(date(data,"+"||CAST(kt_y-strftime("%Y",data) as Text)||" year"))
       -(substr(data,6,5)="02-29" AND strftime("%d",date(data,"+"||CAST(kt_y-strftime("%Y",data) as Text)||" year"))="01")
       -kt_t+1<0 THEN
   JULIANDAY(date(data,"+"||CAST(kt_y-strftime("%Y",data)+1 as Text)||" year"))
   -(substr(data,6,5)="02-29" AND strftime("%d",date(data,"+"||CAST(kt_y-strftime("%Y",data)+1 as Text)||" year"))="01")
   -kt_t+0
  ELSE
   JULIANDAY(date(data,"+"||CAST(kt_y-strftime("%Y",data) as Text)||" year"))
   -(substr(data,6,5)="02-29" AND strftime("%d",date(data,"+"||CAST(kt_y-strftime("%Y",data) as Text)||" year"))="01")
   -kt_t+0
  END)
 END) AS dni,
 nullif(coalesce(kt_lata(data, kt_d), kt_y-strftime("%Y",data)), kt_lata_1604) AS rocznica
 FROM zyga, kt_dzis) AS lista
