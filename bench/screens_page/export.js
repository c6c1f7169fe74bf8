navigate("Exportacao");
await atFrame("the export screen", () => buttonNamed("Continuar exportando selecionadas") && libraryIdle());
return "{}";
