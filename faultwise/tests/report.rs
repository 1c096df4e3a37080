//! The text of each form of a report, for the chains that shape it, and the ways back to the
//! error inside. What reports show of what errors provide is tested with the end-to-end programs,
//! whose crate knows the compiler they run on (tests/tests/report.rs).

use faultwise::{Chain, Error, Report, ReportRef};
use std::num::ParseIntError;
use std::sync::atomic::{AtomicUsize, Ordering};

#[derive(Error, Debug)]
#[error("cannot load the settings")]
struct LoadError(#[from] ReadError);

#[derive(Error, Debug)]
#[error("cannot read line {line}")]
struct ReadError {
    line: usize,
    source: ParseIntError,
}

/// Shows `Mid`'s message and returns its source: no message of its own in the chain.
#[derive(Error, Debug)]
#[error(transparent)]
struct Opaque(#[from] ReadError);

/// Any message, and any source.
#[derive(Error, Debug)]
#[error("{0}")]
struct Message(&'static str, #[source] Option<Box<Message>>);

fn parse_error() -> ParseIntError {
    "x".parse::<u8>().unwrap_err()
}

fn read_error() -> ReadError {
    ReadError {
        line: 3,
        source: parse_error(),
    }
}

/// Messages from the outermost error in, as one chain.
fn chain(messages: &[&'static str]) -> Message {
    let (first, rest) = messages.split_first().unwrap();
    Message(first, (!rest.is_empty()).then(|| Box::new(chain(rest))))
}

/// The one-line form, then the multi-line form that `{:?}` and `{:#}` both print, of an owned
/// and of a borrowed report.
fn assert_forms(report: Report, line: &str, lines: &str) {
    let borrowed = ReportRef::new(report.error());
    for (form, one, many) in [
        ("owned", report.to_string(), format!("{report:?}")),
        ("borrowed", borrowed.to_string(), format!("{borrowed:?}")),
    ] {
        assert_eq!(one, line, "{form}, one line");
        assert_eq!(many, lines, "{form}, {{:?}}");
    }
    assert_eq!(format!("{report:#}"), lines, "owned, {{:#}}");
    assert_eq!(format!("{borrowed:#}"), lines, "borrowed, {{:#}}");
}

#[test]
fn forms_of_chains() {
    let cases: [(&str, Report, &str, &str); 9] = [
        ("one error", Report::new(parse_error()), "invalid digit found in string", "invalid digit found in string"),
        (
            "one source",
            read_error().into(),
            "cannot read line 3: invalid digit found in string",
            "cannot read line 3\n\nCaused by:\n    invalid digit found in string",
        ),
        (
            "a chain of three",
            LoadError(read_error()).into(),
            "cannot load the settings: cannot read line 3: invalid digit found in string",
            "cannot load the settings\n\nCaused by:\n    0: cannot read line 3\n    1: invalid digit found in string",
        ),
        (
            "a transparent wrapper, shown once",
            Opaque(read_error()).into(),
            "cannot read line 3: invalid digit found in string",
            "cannot read line 3\n\nCaused by:\n    invalid digit found in string",
        ),
        (
            "a cause whose message is empty",
            chain(&["outer", "", "inner"]).into(),
            "outer: inner",
            "outer\n\nCaused by:\n    0: inner",
        ),
        (
            "empty messages around one",
            chain(&["", "middle", "", ""]).into(),
            "middle",
            "\n\nCaused by:\n    0: middle",
        ),
        (
            "messages of several lines",
            chain(&["first\nsecond", "third\n\nfourth\n", "fifth\n"]).into(),
            "first\nsecond: third\n\nfourth: fifth",
            "first\nsecond\n\nCaused by:\n    0: third\n\n       fourth\n    1: fifth",
        ),
        (
            "one source of several lines",
            chain(&["outer", "a\nb"]).into(),
            "outer: a\nb",
            "outer\n\nCaused by:\n    a\n    b",
        ),
        (
            "only line breaks",
            chain(&["outer", "\n", "\n\ninner"]).into(),
            "outer: inner",
            "outer\n\nCaused by:\n    0: inner",
        ),
    ];
    for (name, report, line, lines) in cases {
        println!("{name}");
        assert_forms(report, line, lines);
    }
}

#[test]
fn numbers_past_nine_stay_aligned() {
    let messages = [
        "top",
        "0",
        "1",
        "2",
        "3",
        "4",
        "5",
        "6",
        "7",
        "8",
        "9",
        "ten\nlines",
    ];
    let report = Report::from(chain(&messages));
    let causes = format!("{report:?}");
    let (_, causes) = causes.split_once("Caused by:\n").unwrap();
    assert!(causes.starts_with("    0: 0\n    1: 1\n"), "{causes}");
    assert!(
        causes.ends_with("\n    9: 9\n   10: ten\n       lines"),
        "{causes}"
    );
}

/// Says how many times it was formatted.
#[derive(Error, Debug)]
#[error("formatted {} times", .count.fetch_add(1, Ordering::Relaxed) + 1)]
struct Counted {
    count: AtomicUsize,
    #[source]
    source: Option<Box<Counted>>,
}

#[test]
fn each_message_is_formatted_once() {
    let counted = |source| Counted {
        count: AtomicUsize::new(0),
        source,
    };
    let error = counted(Some(Box::new(counted(Some(Box::new(counted(None)))))));
    assert_eq!(
        format!("{:?}", ReportRef::new(&error)),
        "formatted 1 times\n\nCaused by:\n    0: formatted 1 times\n    1: formatted 1 times"
    );
    assert_eq!(
        ReportRef::new(&error).to_string(),
        "formatted 2 times: formatted 2 times: formatted 2 times"
    );
}

#[test]
fn question_mark_converts_and_main_prints_debug() {
    fn run() -> Result<(), Report> {
        Err(LoadError(read_error()))?;
        Ok(())
    }
    let report = run().unwrap_err();
    assert!(report.downcast_ref::<LoadError>().is_some());
    // What `main` writes, after `Error: `.
    let expected = "cannot load the settings\n\nCaused by:\n    0: cannot read line 3\n    1: invalid digit found in string";
    assert_eq!(format!("{report:?}"), expected);
}

#[test]
fn the_error_inside() {
    let mut report = Report::from(LoadError(read_error()));
    assert_eq!(report.error().to_string(), "cannot load the settings");
    assert!(
        report.downcast_ref::<ReadError>().is_none(),
        "only the error itself is tried"
    );
    report.downcast_mut::<LoadError>().unwrap().0.line = 4;
    assert_eq!(
        report.to_string(),
        "cannot load the settings: cannot read line 4: invalid digit found in string"
    );

    let report = report.downcast::<ParseIntError>().unwrap_err();
    let LoadError(read) = report.downcast::<LoadError>().unwrap();
    assert_eq!(read.line, 4);

    let boxed = Report::new(read_error()).into_boxed();
    assert!(boxed.is::<ReadError>());
    let report = Report::from_boxed(boxed);
    assert_eq!(
        report.to_string(),
        "cannot read line 3: invalid digit found in string"
    );

    // `?` in a function that returns a boxed error takes the error back out.
    fn fails() -> Result<(), Box<dyn std::error::Error + Send + Sync>> {
        Err(Report::new(read_error()))?;
        Ok(())
    }
    assert!(fails().unwrap_err().is::<ReadError>());
    let unsent: Box<dyn std::error::Error> = Report::new(parse_error()).into();
    assert!(unsent.is::<ParseIntError>());
}

#[test]
fn chains() {
    let error = LoadError(read_error());
    let messages: Vec<String> = Chain::new(&error).map(ToString::to_string).collect();
    assert_eq!(
        messages,
        [
            "cannot load the settings",
            "cannot read line 3",
            "invalid digit found in string"
        ]
    );
    assert!(Chain::new(&error).nth(2).unwrap().is::<ParseIntError>());

    let report = Report::from(error);
    assert_eq!(report.chain().count(), 3);
    assert_eq!(ReportRef::new(report.error()).chain().count(), 3);
    let error = parse_error();
    let mut chain = ReportRef::new(&error).chain();
    assert!(chain.next().is_some());
    assert!(chain.next().is_none() && chain.next().is_none(), "fused");
}

#[test]
fn a_report_is_send_and_sync() {
    fn send_sync<T: Send + Sync>() {}
    send_sync::<Report>();
}
